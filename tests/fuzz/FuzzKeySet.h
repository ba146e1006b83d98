#pragma once

// Written by ostrel-fuzz-corpus: the key set the identity-token target checks against,
// and a token signed with its key, valid at Now.
// clang-format off
namespace FuzzKeySet {

constexpr long long Now = 1900000000;
constexpr const char *Issuer = "http://127.0.0.1:8083";
constexpr const char *ClientId = "ostrel-fuzz";
constexpr const char *KeySet
    = R"({"keys":[{"alg":"RS256","e":"AQAB","kid":"fuzz-key","kty":"RSA","n":"lvZc38bGUgn4Y2L7_lrPILYD9bpCUxpCcEywoeSAEy_ulksQe184jlWfg5DYmw7A6NTqrox5aCrGb44UaaCGioeac8jmFv-xXapFljIDC-mmbw3uldzpFvcyNCfcs9a2n6wAvaiRy61GvgElu8qdM9hZk-Qsv4snfTBDTJECkxLrhrZV1SOgA6mY2IHCuQD1qevCfJkpJwmMWIECfdjKCZWnv0fzNW2VMP-qD69V-IR1d0SQoou1LBv1XyN6nulL_JnHc36H8wQZ2qoinQrqWuSrTBsF_SWM_tkY9jmI7f7Bz2CVhFWN1bU12umDmTdt5TVIiVvgAhGMKb7nW8ACmQ","use":"sig"}]})";
constexpr const char *Token
    = "eyJhbGciOiJSUzI1NiIsImtpZCI6ImZ1enota2V5IiwidHlwIjoiSldUIn0.eyJhdWQiOiJvc3RyZWwtZnV6eiIsImVtYWlsIjoibnVyc2VAZGVtby50ZXN0IiwiZXhwIjoxOTAwMDAzNjAwLCJmYW1pbHlfbmFtZSI6Ik5hY2h0d2VnIiwiZ2l2ZW5fbmFtZSI6Ik5lbGUiLCJpYXQiOjE5MDAwMDAwMDAsImlzcyI6Imh0dHA6Ly8xMjcuMC4wLjE6ODA4MyIsIm5iZiI6MTkwMDAwMDAwMCwidWxfcm9sZSI6IjkifQ.VsAwQJvEoD5OXfspV2MIF4Rj79s0jJYhKKM2VTC5JKXgcD8gx35kAu4TlCH3gTh1xnLuyrHCFAbC9Ak1im9fI1Pa9r0WFtzfPLxlLhYWrvQrjsdfOmfMAnU441_9tEZHVIFO_k8hDsQ87Bk1Vcpt_FCo6Toc1htiGiZs4lr_4xLIVa8nhZlgs0WCqx9Vef49nbMWmDXHUgudFhY7Hql7RS-27TEt2-CHQBbuxRjl_q-9yqEQiu_1CdGQm6Kd4CZI60SFSNcK23_OyNohrS1AcmC9v0wUZfjs_nrkvZPFWiPAwr96NSce2TwcYfkL2CUn4hLv4YKqDlxccw9OnF1RPQ";

} // namespace FuzzKeySet
