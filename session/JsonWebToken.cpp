/*
 * Splits a compact JWS token on '.', decodes its three base64url parts and records whether the
 * result is well formed; no signature or claim is checked here. The encoded header and payload are
 * kept as received, since the JWS signing input is built from those exact bytes.
 */
#include "session/JsonWebToken.h"

#include <QJsonDocument>
#include <QList>

JsonWebToken JsonWebToken::parse(const QByteArray &compact)
{
    JsonWebToken token;
    const QList<QByteArray> parts = compact.split('.');
    // The count is stored before any check, so a caller can tell "a.b" (2 parts) from a malformed
    // three-part token.
    token.m_partCount = parts.size();
    // Parts are written without padding: a padded one would give the token a second spelling.
    if (parts.size() != 3 || compact.contains('='))
        return token;
    token.m_headerPart = parts.at(0);
    token.m_payloadPart = parts.at(1);
    bool headerOk = false;
    bool payloadOk = false;
    bool signatureOk = false;
    token.m_header = decodeJsonPart(parts.at(0), &headerOk);
    token.m_payload = decodeJsonPart(parts.at(1), &payloadOk);
    token.m_signature = decodeBase64Url(parts.at(2), &signatureOk);
    // A signature that decodes to nothing, such as an empty third part, also makes the token
    // malformed.
    token.m_wellFormed = headerOk && payloadOk && signatureOk && !token.m_signature.isEmpty();
    return token;
}

QByteArray JsonWebToken::decodeBase64Url(const QByteArray &text, bool *ok)
{
    // Aborting on errors makes a stray character fail the decode instead of being skipped.
    const auto result = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (ok)
        *ok = result.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    // Failure yields an empty array, so callers must check ok rather than the result alone.
    return result.decodingStatus == QByteArray::Base64DecodingStatus::Ok ? result.decoded
                                                                         : QByteArray();
}

QByteArray JsonWebToken::encodeBase64Url(const QByteArray &bytes)
{
    // Trailing '=' is omitted so the output is in the unpadded form that parse accepts.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QJsonObject JsonWebToken::decodeJsonPart(const QByteArray &part, bool *ok)
{
    bool decoded = false;
    const QByteArray bytes = decodeBase64Url(part, &decoded);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A part that is valid JSON but an array or a scalar counts as a failure.
    const bool good = decoded && error.error == QJsonParseError::NoError && document.isObject();
    if (ok)
        *ok = good;
    return good ? document.object() : QJsonObject();
}
