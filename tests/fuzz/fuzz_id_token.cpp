// The identity token and the key set, through the sign-in's own check: claims, clock, key
// choice and RS256 signature. The first byte picks what the rest is: even, the token, checked
// against a fixed key set; odd, the key set, against a fixed token signed by its first key.
#include "FuzzSupport.h"

#include "FuzzKeySet.h"
#include "session/JsonWebToken.h"
#include "session/OpenIdConnect.h"

#include <QVariantMap>

namespace {

OpenIdConnect &checker()
{
    static OpenIdConnect *const instance = [] {
        OpenIdConnect::Configuration configuration;
        configuration.issuer = QLatin1String(FuzzKeySet::Issuer);
        configuration.clientId = QLatin1String(FuzzKeySet::ClientId);
        // The key set is handed over directly; the request for it stays on this machine.
        configuration.jwksUrl = QUrl(QStringLiteral("data:application/json,{}"));
        auto *connect = new OpenIdConnect(configuration, QCoreApplication::instance());
        const QDateTime now = QDateTime::fromSecsSinceEpoch(FuzzKeySet::Now, Qt::UTC);
        connect->setClock([now] { return now; });
        return connect;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    checker();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest = Fuzz::bytesOf(data + 1, size - 1);
    const bool keysGiven = data[0] & 1U;
    const QByteArray token = keysGiven ? QByteArray(FuzzKeySet::Token) : rest;
    const QByteArray keys = keysGiven ? rest : QByteArray(FuzzKeySet::KeySet);

    OpenIdConnect &connect = checker();
    int failures = 0;
    const QMetaObject::Connection counter
        = QObject::connect(&connect, &OpenIdConnect::errorOccurred, [&failures] { ++failures; });
    connect.receivedIdToken(QVariantMap{{QStringLiteral("id_token"), QString::fromUtf8(token)}});
    // The key set is fetched only for a token whose claims passed.
    if (failures == 0)
        connect.receivedKeys(keys);
    QObject::disconnect(counter);
    // A failure is reported once; the fixed pair passes.
    FUZZ_CHECK(failures <= 1);
    if (token == FuzzKeySet::Token && keys == FuzzKeySet::KeySet)
        FUZZ_CHECK(failures == 0);
    // The claims of a verified token become the login reply.
    (void)OpenIdConnect::loginReplyFromClaims(JsonWebToken::parse(token).payload()).toString();
    connect.cancel();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
