#pragma once

#include "analytics/AnalyticsStorageService.h"
#include "analytics/PiwikTracker.h"

#include <QObject>
#include <QUrl>

#include <functional>

class CustomEvent;
class CustomVisit;
class QNetworkReply;

// Reports page visits and user actions to the web-analytics service. A report whose
// request fails is kept in the unsent store and sent again when the server connection
// comes up.
class AnalyticsService : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTransferTimeoutMs = 3000;

    struct Config
    {
        QUrl baseUrl;
        QString token;
        int transferTimeoutMs = DefaultTransferTimeoutMs;
        QString storeFile; // empty: "UnsentAnalytics.xml" in the application folder
        int maximumStoredEntries = AnalyticsStorageService::DefaultMaximumEntries;
    };

    enum class Event {
        ChangeProgramGroup,
        ChangeProgram,
        ChangeInstrument,
        ChangeSubProgram,
        Export,
        Import,
    };

    static constexpr int SiteId = 14;
    static constexpr qint64 TokenAgeSeconds = 86400;

    explicit AnalyticsService(const Config &config, QObject *parent = nullptr);
    ~AnalyticsService() override;

    // The process-wide service, configured from the settings on first use and owned by the
    // application object.
    static AnalyticsService *instance();
    static Config configFromSettings();

    void trackVisit(const CustomVisit &visit, bool wait);
    // The visit of a main-window page (0 to 4); other values do nothing.
    void trackVisit(int page, bool wait);
    void trackVisit(const QString &path, bool wait);
    void trackEvent(const CustomEvent &event, bool wait);
    void trackEvent(Event event, bool wait);
    void retrySendingUnsentTrackings();
    bool isRetrying() const { return m_outstandingRetries > 0; }

    PiwikTracker &tracker() { return m_tracker; }
    AnalyticsStorageService &storage() { return m_storage; }

    // Seconds since the epoch; tests set their own clock.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // The longest a waiting call waits, however its reply is doing; then the request is
    // given up (and kept for later like any failed one). The transfer time-out by default
    // (its default when that is not positive).
    void setWaitTimeout(int milliseconds) { m_waitTimeout = milliseconds; }
    int waitTimeout() const { return m_waitTimeout; }

private:
    QNetworkReply *sendVisit(const CustomVisit &visit);
    QNetworkReply *sendEvent(const CustomEvent &event);
    QString tokenFor(qint64 cdt) const;
    void onRetryFinished(QNetworkReply *reply, const AnalyticsStorageService::Entry &entry);
    void waitFor(QNetworkReply *reply) const;

    QString m_token;
    PiwikTracker m_tracker;
    AnalyticsStorageService m_storage;
    int m_outstandingRetries = 0;
    std::function<qint64()> m_clock;
    int m_waitTimeout;
};
