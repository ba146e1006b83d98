#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for the package tools: a missing package makes it install,
# and both package-manager calls wait for the lock of another installation, boundedly, with a
# message, instead of failing at once.
set -euo pipefail
setup="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
# Nothing is installed; every call to apt-get is recorded.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
exit 1
STUB
cat >"$work/bin/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$*" >>"$work/apt-calls"
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
chmod +x "$work/bin/"*

output="$(PATH="$work/bin:$PATH" bash "$setup" 2>&1)"

fail() {
    echo "FAIL: $1"
    echo "--- output"; echo "$output"
    echo "--- apt-get calls"; cat "$work/apt-calls" 2>/dev/null || true
    exit 1
}

[[ -f "$work/apt-calls" ]] || fail "apt-get was not called"
[[ $(wc -l <"$work/apt-calls") -eq 2 ]] || fail "expected an update and an install"
while read -r call; do
    [[ "$call" == "-o DPkg::Lock::Timeout=300 "* ]] || fail "no bounded wait for the lock: $call"
done <"$work/apt-calls"
grep -q -- "-o DPkg::Lock::Timeout=300 update" "$work/apt-calls" || fail "no update"
grep -q -- "-o DPkg::Lock::Timeout=300 install -y --no-install-recommends build-essential" \
    "$work/apt-calls" || fail "no install"
grep -q "waits up to 300 s" <<<"$output" || fail "no message about the wait"
echo "PASS"
