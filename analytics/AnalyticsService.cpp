/*
 * Sends visits and events through the tracker and, when a request fails, stores a copy stamped
 * with the failure time and the client id, writing the store at once. A retry round resends every
 * stored entry with its stored time and removes each one that gets through. Callers may block on a
 * reply in a local event loop bounded by the wait timeout.
 */
#include "analytics/AnalyticsService.h"

#include "analytics/CustomEvent.h"
#include "analytics/CustomVisit.h"
#include "core/Logger.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {

const QLatin1String kDefaultBaseUrl("http://127.0.0.1:8082/");

} // namespace

// A non-positive transfer time-out leaves the wait at the default, e.g. 0 gives 3000 ms; the empty
// client id makes the tracker use its stored id or a new one.
AnalyticsService::AnalyticsService(const Config &config, QObject *parent)
    : QObject(parent)
    , m_token(config.token)
    , m_tracker(nullptr, config.baseUrl, SiteId, QString())
    , m_storage(nullptr, config.storeFile)
    , m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
    , m_waitTimeout(config.transferTimeoutMs > 0 ? config.transferTimeoutMs
                                                 : DefaultTransferTimeoutMs)
{
    m_tracker.setTransferTimeout(config.transferTimeoutMs);
    // The store has already restored its file, so this also trims restored entries beyond the
    // limit.
    m_storage.setMaximumEntries(config.maximumStoredEntries);
}

AnalyticsService::~AnalyticsService() = default;

// Without a settings object the defaults stay; the store file and entry limit always keep theirs.
AnalyticsService::Config AnalyticsService::configFromSettings()
{
    Config config;
    config.baseUrl = QUrl(kDefaultBaseUrl);
    if (const Settings *settings = Settings::instance()) {
        config.baseUrl
            = QUrl(settings->getValue(QStringLiteral("Preferences/AnalyticsUrl"), kDefaultBaseUrl));
        config.token = settings->getValue(QStringLiteral("Preferences/AnalyticsToken"), QString());
        config.transferTimeoutMs = settings->getIntValue(
            QStringLiteral("Preferences/AnalyticsTransferTimeout"), config.transferTimeoutMs);
    }
    return config;
}

AnalyticsService *AnalyticsService::instance()
{
    // QPointer goes null once the service is destroyed, so the next call builds a new one.
    static QPointer<AnalyticsService> service;
    if (!service)
        service = new AnalyticsService(configFromSettings(), QCoreApplication::instance());
    return service;
}

QString AnalyticsService::tokenFor(qint64 cdt) const
{
    // The service accepts a back-dated report only with the token.
    if (!m_token.isEmpty() && cdt > 0 && m_clock() - cdt >= TokenAgeSeconds)
        return m_token;
    // Empty means no token item is sent. With the clock at 200000, cdt 100000 is 100000 s old,
    // past 86400, and gets the token; cdt 150000 is 50000 s old and gets none.
    return QString();
}

QNetworkReply *AnalyticsService::sendVisit(const CustomVisit &visit)
{
    // A time of 0 or less sends no cdt item, so the service uses the request's own time.
    const QString time = visit.cdt() > 0 ? QString::number(visit.cdt()) : QString();
    return m_tracker.sendVisit(visit.path(), visit.action(), visit.uid(), time,
                               tokenFor(visit.cdt()));
}

QNetworkReply *AnalyticsService::sendEvent(const CustomEvent &event)
{
    const QString time = event.cdt() > 0 ? QString::number(event.cdt()) : QString();
    return m_tracker.sendEvent(event.path(), event.category(), event.action(), event.name(),
                               event.value(), event.uid(), time, tokenFor(event.cdt()));
}

void AnalyticsService::waitFor(QNetworkReply *reply) const
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out only counts from the last data received: an answer that keeps
    // trickling in would hold the caller (the application's exit) for good.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(m_waitTimeout);
    // Other events run meanwhile, so the storing handler, connected earlier, runs before the quit
    // and a failed or aborted request is already stored on return.
    loop.exec();
}

void AnalyticsService::trackVisit(const CustomVisit &visit, bool wait)
{
    QNetworkReply *reply = sendVisit(visit);
    std::shared_ptr<CustomVisit> copy = visit.clone();
    connect(reply, &QNetworkReply::finished, this, [this, reply, copy] {
        if (reply->error() != QNetworkReply::NoError) {
            // The failure time replaces any time the visit had, and the uid is fixed to the
            // current client id for the retry.
            copy->setCdt(m_clock());
            copy->setUid(m_tracker.getClientId());
            m_storage.appendVisit(copy);
            m_storage.writeCurrentStateToXmlFile();
        }
        reply->deleteLater();
    });
    if (wait)
        waitFor(reply);
}

void AnalyticsService::trackVisit(int page, bool wait)
{
    static const char *const pages[] = {"Login", "Chrono", "Contact", "Copy", "Update"};
    if (page < 0 || page >= int(std::size(pages)))
        return;
    trackVisit(QLatin1String(pages[page]), wait);
}

void AnalyticsService::trackVisit(const QString &path, bool wait)
{
    // Empty action and uid and time 0: no action name, the tracker's own id, sent as of now.
    trackVisit(CustomVisit(path, QString(), QString(), 0), wait);
}

void AnalyticsService::trackEvent(const CustomEvent &event, bool wait)
{
    QNetworkReply *reply = sendEvent(event);
    std::shared_ptr<CustomEvent> copy = event.clone();
    connect(reply, &QNetworkReply::finished, this, [this, reply, copy] {
        if (reply->error() != QNetworkReply::NoError) {
            copy->setCdt(m_clock());
            copy->setUid(m_tracker.getClientId());
            m_storage.appendEvent(copy);
            m_storage.writeCurrentStateToXmlFile();
        }
        reply->deleteLater();
    });
    if (wait)
        waitFor(reply);
}

void AnalyticsService::trackEvent(Event event, bool wait)
{
    struct Record
    {
        const char *path, *category, *action, *name;
    };
    // Rows are indexed by the Event value, in enumerator order; e.g. Export, the fifth, gives
    // Copy, Data Transfer, Click, Export.
    static const Record records[] = {
        {"Edit", "Edit", "DragAndDrop", "ChangeProgramGroup"},
        {"Edit", "Edit", "DragAndDrop", "ChangeProgram"},
        {"Edit", "Edit", "DragAndDrop", "ChangeInstrument"},
        {"Edit", "Edit", "DragAndDrop", "ChangeSubProgram"},
        {"Copy", "Data Transfer", "Click", "Export"},
        {"Copy", "Data Transfer", "Click", "Import"},
    };
    const Record &r = records[int(event)];
    trackEvent(CustomEvent(QLatin1String(r.path), QLatin1String(r.category),
                           QLatin1String(r.action), QLatin1String(r.name), 0, QString(), 0),
               wait);
}

void AnalyticsService::retrySendingUnsentTrackings()
{
    // Each server reconnect asks again; a second round while one runs would send twice.
    if (m_outstandingRetries > 0)
        return;
    const QVector<AnalyticsStorageService::Entry> entries = m_storage.getAllEntries();
    if (entries.isEmpty())
        return;
    // The count is set before any request goes out and each finished reply lowers it, so the round
    // ends when it reaches 0.
    m_outstandingRetries = entries.size();
    for (const AnalyticsStorageService::Entry &entry : entries) {
        QNetworkReply *reply = std::visit(
            [this](const auto &record) {
                using T = std::decay_t<decltype(*record)>;
                if constexpr (std::is_same_v<T, CustomVisit>)
                    return sendVisit(*record);
                else
                    return sendEvent(*record);
            },
            entry);
        // The entry is captured by value, keeping its record alive if the store drops it
        // meanwhile.
        connect(reply, &QNetworkReply::finished, this,
                [this, reply, entry] { onRetryFinished(reply, entry); });
    }
}

void AnalyticsService::onRetryFinished(QNetworkReply *reply,
                                       const AnalyticsStorageService::Entry &entry)
{
    // A failed retry leaves its entry stored unchanged, with its first failure time, for the next
    // round.
    --m_outstandingRetries;
    if (reply->error() == QNetworkReply::NoError) {
        // Removal is by object identity; a record the store already dropped removes nothing.
        if (const auto *visit = std::get_if<std::shared_ptr<CustomVisit>>(&entry))
            m_storage.removeVisit(visit->get());
        else if (const auto *event = std::get_if<std::shared_ptr<CustomEvent>>(&entry))
            m_storage.removeEvent(event->get());
    }
    reply->deleteLater();
    // The file is rewritten once per round, after its last reply.
    if (m_outstandingRetries == 0)
        m_storage.writeCurrentStateToXmlFile();
}
