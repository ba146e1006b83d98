#pragma once

#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

// The HTTP client of the web-analytics service: builds the tracking requests for visits and
// events and sends them with GET. The caller watches and releases the replies.
class PiwikTracker : public QObject
{
    Q_OBJECT

public:
    // The request's query items in order, not yet encoded.
    using QueryItems = QList<QPair<QString, QString>>;

    static constexpr const char *ClientIdKey = "PiwikClientId";

    // An empty clientId takes the one kept in the client id store, or a new one kept there.
    PiwikTracker(QObject *parent, const QUrl &trackerUrl, int siteId, const QString &clientId);

    // The client id store: the application's own native settings file, the one QSettings
    // opens when no organisation is named. Read as QSettings reads it, written whole through
    // the shared writer, so no write goes through a link standing there.
    static QString clientIdStoreFile();

    QString getClientId() const { return m_clientId; }
    QString userAgent() const { return m_userAgent; }
    QString userLanguage() const { return m_userLanguage; }
    QString resolution() const { return m_resolution; }

    // At most this long per request, so that nothing waits on an unreachable service.
    void setTransferTimeout(int milliseconds) { m_transferTimeout = milliseconds; }

    QNetworkReply *sendVisit(const QString &path, const QString &actionName,
                             const QString &visitorId, const QString &cdt, const QString &token);
    QNetworkReply *sendEvent(const QString &path, const QString &category, const QString &action,
                             const QString &name, int value, const QString &visitorId,
                             const QString &cdt, const QString &token);

    QueryItems buildVisitQuery(const QString &path, const QString &actionName,
                               const QString &visitorId, const QString &cdt,
                               const QString &token) const;
    QueryItems buildEventQuery(const QString &path, const QString &category, const QString &action,
                               const QString &name, int value, const QString &visitorId,
                               const QString &cdt, const QString &token) const;

private slots:
    void replyFinished(QNetworkReply *reply);
    void replyError(QNetworkReply::NetworkError code);

private:
    static QString storedClientId(const QString &store);
    // False, with one ERROR line saying why, when the store could not be written.
    static bool storeClientId(const QString &store, const QString &clientId);
    QueryItems buildQuery(const QString &path) const;
    void finishQuery(QueryItems &query, const QString &visitorId, const QString &cdt,
                     const QString &token) const;
    QNetworkReply *send(const QueryItems &query);

    QNetworkAccessManager m_networkManager;
    QString m_appName;
    QUrl m_trackerUrl;
    int m_siteId;
    QString m_clientId;
    QString m_resolution;
    QString m_userAgent;
    QString m_userLanguage;
    QMap<int, QString> m_customDimensions;
    QMap<int, QPair<QString, QString>> m_customVariables;
    int m_transferTimeout = 3000;
};
