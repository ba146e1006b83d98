/*
 * Builds each tracking request as an ordered list of query items, the common fields first, then
 * the visit or event fields, then any visitor id, time and token, and sends it percent-encoded
 * with GET to the base address plus piwik.php, handing the reply to the caller. The constructor
 * settles the client id, screen size, language and user agent once, and every request reuses them.
 * The client id lives in the application's settings file, rewritten whole from a scratch copy that
 * keeps its other keys.
 */
#include "analytics/PiwikTracker.h"

#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/SafeFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QNetworkRequest>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

PiwikTracker::PiwikTracker(QObject *parent, const QUrl &trackerUrl, int siteId,
                           const QString &clientId)
    : QObject(parent)
    , m_trackerUrl(trackerUrl)
    , m_siteId(siteId)
    , m_clientId(clientId)
{
    // The connected slot does nothing; callers watch each reply themselves.
    connect(&m_networkManager, &QNetworkAccessManager::finished, this,
            &PiwikTracker::replyFinished);
    m_appName = QCoreApplication::applicationName();

    if (m_clientId.isEmpty()) {
        const QString store = clientIdStoreFile();
        m_clientId = storedClientId(store);
        if (m_clientId.isEmpty()) {
            // A new id is the MD5 of a fresh UUID's text, cut to its first 16 hex digits. It is
            // used for this run even if storing fails, which only logs.
            const QByteArray digest = QCryptographicHash::hash(
                QUuid::createUuid().toString().toUtf8(), QCryptographicHash::Md5);
            m_clientId = QString::fromLatin1(digest.toHex().left(16));
            storeClientId(store, m_clientId);
        }
    }

    // Without a primary screen the resolution stays empty and no res item is sent.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect geometry = screen->geometry();
        m_resolution = QStringLiteral("%1x%2").arg(geometry.width()).arg(geometry.height());
    }
    const QString system
        = QSysInfo::prettyProductName() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture();
    // E.g. a system locale en_US becomes en-us.
    m_userLanguage = QLocale::system().name().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    // The user agent carries the system name, CPU architecture and language in parentheses.
    m_userAgent = QStringLiteral("Mozilla/5.0 (") + system + QStringLiteral("; ") + m_userLanguage
        + QStringLiteral(") PiwikTracker/0.1 (Qt/5.15.16 )");
}

QString PiwikTracker::clientIdStoreFile()
{
    // Where QSettings keeps the application's own settings when no organisation is named.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty standard location falls back to .config in the home folder, and no organisation
    // name gives Unknown Organization, so a store path always results.
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    QString organisation = QCoreApplication::organizationName();
    if (organisation.isEmpty())
        organisation = QStringLiteral("Unknown Organization");
    return folder + QLatin1Char('/') + organisation + QLatin1Char('/')
        + QCoreApplication::applicationName() + QStringLiteral(".conf");
}

QString PiwikTracker::storedClientId(const QString &store)
{
    // A link is read as before; a FIFO, device or folder standing there holds no id.
    const QSettings settings(SafeFile::settingsFileName(store), QSettings::IniFormat);
    // A missing key gives an empty string, which makes the constructor create a new id.
    return settings.value(QLatin1String(ClientIdKey)).toString();
}

bool PiwikTracker::storeClientId(const QString &store, const QString &clientId)
{
    const QLatin1String origin("PiwikTracker::storeClientId");
    // QSettings writes the store's text, with every key it holds, in a folder of our own; the
    // shared writer puts it in place, replacing a link rather than writing through it.
    QString error;
    QByteArray bytes;
    // The scratch folder, with the text formed in it, is removed when it goes out of scope at
    // return.
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        error = QStringLiteral("no scratch folder: ") + scratch.errorString();
    } else {
        const QString text = scratch.filePath(QStringLiteral("store.conf"));
        {
            // The enclosing braces close both QSettings before the file is read, so the scratch
            // text is complete; every existing key is carried over and only the id is set.
            const QSettings current(SafeFile::settingsFileName(store), QSettings::IniFormat);
            QSettings next(text, QSettings::IniFormat);
            for (const QString &key : current.allKeys())
                next.setValue(key, current.value(key));
            next.setValue(QLatin1String(ClientIdKey), clientId);
            next.sync();
            if (next.status() != QSettings::NoError)
                error = QStringLiteral("the settings text could not be formed");
        }
        QFile file(text);
        if (error.isEmpty() && !file.open(QIODevice::ReadOnly))
            error = file.errorString();
        else if (error.isEmpty())
            bytes = file.readAll();
    }
    // Each step runs only while error is empty, so the first failure is the one logged.
    if (error.isEmpty() && !FileSystem::createDirectory(QFileInfo(store).path()))
        error = QStringLiteral("its folder could not be created");
    // Success requires the shared writer to report Written; anything else falls through to the
    // error line.
    if (error.isEmpty()
        && SafeFile::write(store, bytes, SafeFile::Access::OwnerOnly, &error)
            == SafeFile::Outcome::Written)
        return true;
    Logger::error(
        origin + QStringLiteral(": Could not write the client id store %1 (%2)").arg(store, error));
    return false;
}

PiwikTracker::QueryItems PiwikTracker::buildQuery(const QString &path) const
{
    QueryItems query;
    query.append(qMakePair(QStringLiteral("idsite"), QString::number(m_siteId)));
    // _id and cid both carry the client id, until finishQuery replaces them with a given visitor
    // id.
    query.append(qMakePair(QStringLiteral("_id"), m_clientId));
    query.append(qMakePair(QStringLiteral("cid"), m_clientId));
    // E.g. path Login becomes the application name followed by /Login in the url.
    query.append(qMakePair(QStringLiteral("url"),
                           QStringLiteral("http://") + m_appName + QLatin1Char('/') + path));
    query.append(qMakePair(QStringLiteral("rec"), QStringLiteral("1")));
    query.append(qMakePair(QStringLiteral("apiv"), QStringLiteral("1")));
    if (!m_resolution.isEmpty())
        query.append(qMakePair(QStringLiteral("res"), m_resolution));
    if (!m_userAgent.isEmpty())
        query.append(qMakePair(QStringLiteral("ua"), m_userAgent));
    if (!m_userLanguage.isEmpty())
        query.append(qMakePair(QStringLiteral("lang"), m_userLanguage));
    // Each dimension goes out as dimension followed by its key, e.g. key 2 as dimension2.
    for (auto it = m_customDimensions.cbegin(); it != m_customDimensions.cend(); ++it)
        query.append(
            qMakePair(QStringLiteral("dimension") + QString::number(it.key()), it.value()));
    return query;
}

void PiwikTracker::finishQuery(QueryItems &query, const QString &visitorId, const QString &cdt,
                               const QString &token) const
{
    if (!visitorId.isEmpty()) {
        // A given visitor id removes every _id and cid item and appends fresh ones at the end, so
        // only one of each is sent.
        query.erase(std::remove_if(query.begin(), query.end(),
                                   [](const QPair<QString, QString> &item) {
                                       return item.first == QLatin1String("_id")
                                           || item.first == QLatin1String("cid");
                                   }),
                    query.end());
        query.append(qMakePair(QStringLiteral("_id"), visitorId));
        query.append(qMakePair(QStringLiteral("cid"), visitorId));
    }
    // Time and token are added last and only when non-empty.
    if (!cdt.isEmpty())
        query.append(qMakePair(QStringLiteral("cdt"), cdt));
    if (!token.isEmpty())
        query.append(qMakePair(QStringLiteral("token_auth"), token));
}

PiwikTracker::QueryItems PiwikTracker::buildVisitQuery(const QString &path,
                                                       const QString &actionName,
                                                       const QString &visitorId, const QString &cdt,
                                                       const QString &token) const
{
    QueryItems query = buildQuery(path);
    QString variables;
    int number = 1;
    // Variables are numbered from 1 in key order, not by their keys; e.g. keys 3 and 7 holding
    // (a,b) and (c,d) give {"1":["a","b"],"2":["c","d"]}.
    for (auto it = m_customVariables.cbegin(); it != m_customVariables.cend(); ++it, ++number) {
        variables += (variables.isEmpty() ? QStringLiteral("{") : QStringLiteral(","))
            + QStringLiteral("\"%1\":[\"%2\",\"%3\"]")
                  .arg(number)
                  .arg(it.value().first, it.value().second);
    }
    if (!variables.isEmpty())
        query.append(qMakePair(QStringLiteral("_cvar"), variables + QLatin1Char('}')));
    if (!actionName.isEmpty())
        query.append(qMakePair(QStringLiteral("action_name"), actionName));
    finishQuery(query, visitorId, cdt, token);
    return query;
}

PiwikTracker::QueryItems PiwikTracker::buildEventQuery(const QString &path, const QString &category,
                                                       const QString &action, const QString &name,
                                                       int value, const QString &visitorId,
                                                       const QString &cdt,
                                                       const QString &token) const
{
    QueryItems query = buildQuery(path);
    if (!category.isEmpty())
        query.append(qMakePair(QStringLiteral("e_c"), category));
    if (!action.isEmpty())
        query.append(qMakePair(QStringLiteral("e_a"), action));
    if (!name.isEmpty())
        query.append(qMakePair(QStringLiteral("e_n"), name));
    // The value is always sent, 0 included, unlike the empty text fields.
    query.append(qMakePair(QStringLiteral("e_v"), QString::number(value)));
    finishQuery(query, visitorId, cdt, token);
    return query;
}

QNetworkReply *PiwikTracker::send(const QueryItems &query)
{
    // Every value fully percent-encoded, so that a "+" or "&" in a value stays what it is.
    QByteArray encoded;
    for (const auto &item : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    // Base text + "/piwik.php", whether or not the configured base ends in "/".
    QString base = m_trackerUrl.toString();
    // Every trailing slash is chopped, so a base with one, several or none gives a single slash
    // before piwik.php.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + QStringLiteral("/piwik.php"));
    // The query text is already fully encoded, so it is set as is in StrictMode.
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    QNetworkRequest request(url);
    // Each request gets the time-out set at the moment it is sent.
    request.setTransferTimeout(m_transferTimeout);
    // The caller releases the reply, as AnalyticsService does with deleteLater once it finishes.
    QNetworkReply *reply = m_networkManager.get(request);
    connect(reply, &QNetworkReply::errorOccurred, this, &PiwikTracker::replyError);
    // Certificate errors are not ignored: a tracking request goes only to a verified service.
    return reply;
}

QNetworkReply *PiwikTracker::sendVisit(const QString &path, const QString &actionName,
                                       const QString &visitorId, const QString &cdt,
                                       const QString &token)
{
    return send(buildVisitQuery(path, actionName, visitorId, cdt, token));
}

QNetworkReply *PiwikTracker::sendEvent(const QString &path, const QString &category,
                                       const QString &action, const QString &name, int value,
                                       const QString &visitorId, const QString &cdt,
                                       const QString &token)
{
    return send(buildEventQuery(path, category, action, name, value, visitorId, cdt, token));
}

// Nothing happens here; callers handle outcomes through each reply's own finished signal.
void PiwikTracker::replyFinished(QNetworkReply *) { }

void PiwikTracker::replyError(QNetworkReply::NetworkError) { }
