#pragma once

#include <QByteArray>
#include <QJsonObject>

// A token in JWS compact form ("header.payload.signature"), split and decoded but not
// checked: the checks belong to the caller, which knows what it expects.
class JsonWebToken
{
public:
    static JsonWebToken parse(const QByteArray &compact);

    // Number of "."-separated parts, empty parts included.
    int partCount() const { return m_partCount; }
    // Three unpadded parts whose header and payload are JSON objects and whose signature
    // decodes.
    bool isWellFormed() const { return m_wellFormed; }

    const QJsonObject &header() const { return m_header; }
    const QJsonObject &payload() const { return m_payload; }
    const QByteArray &headerPart() const { return m_headerPart; }
    const QByteArray &payloadPart() const { return m_payloadPart; }
    const QByteArray &signature() const { return m_signature; }

    // Strict unpadded-or-padded base64url; ok is false on any character outside the alphabet.
    static QByteArray decodeBase64Url(const QByteArray &text, bool *ok = nullptr);
    static QByteArray encodeBase64Url(const QByteArray &bytes);
    // A base64url part decoded and parsed as a JSON object; empty when it is not one.
    static QJsonObject decodeJsonPart(const QByteArray &part, bool *ok = nullptr);

private:
    int m_partCount = 0;
    bool m_wellFormed = false;
    QJsonObject m_header;
    QJsonObject m_payload;
    QByteArray m_headerPart;
    QByteArray m_payloadPart;
    QByteArray m_signature;
};
