#pragma once

#include <QObject>

class AnalyticsService;
class QQmlContext;

// Which page the main window shows and which it showed before; reports page changes to the
// analytics service and gives the window its screen-dependent size.
class MainViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MainViewController::Page currentPage READ currentPage WRITE setCurrentPage NOTIFY
                   currentPageChanged)
    Q_PROPERTY(QString versionInfo READ versionInfo CONSTANT)
    Q_PROPERTY(int availableScreenHeight READ availableScreenHeight CONSTANT)
    Q_PROPERTY(int availableScreenWidth READ availableScreenWidth CONSTANT)

public:
    enum Page : int {
        PAGE_LOGIN = 0,
        PAGE_CHRONO = 1,
        PAGE_CONTACT = 2,
        PAGE_COPY = 3,
        PAGE_UPDATE = 4,
        CLOSE_APP = 5,
    };
    Q_ENUM(Page)

    // Publishes itself in rootContext as "MainViewController". analytics null means the
    // process-wide analytics service.
    MainViewController(QQmlContext *rootContext, QObject *parent = nullptr,
                       AnalyticsService *analytics = nullptr);

    Page currentPage() const { return m_currentPage; }
    QString versionInfo() const { return QString(); }
    int availableScreenHeight() const;
    int availableScreenWidth() const;

    Q_INVOKABLE void setRestorePage(bool restorePage) { m_restorePage = restorePage; }
    Q_INVOKABLE MainViewController::Page getLastPage() const { return m_lastPage; }
    Q_INVOKABLE void restoreLastPage();
    bool isRestorePage() const { return m_restorePage; }

public slots:
    void setCurrentPage(MainViewController::Page currentPage);
    void setCurrentPageAsInt(int currentPage);

signals:
    void currentPageChanged(int currentPage);

private:
    AnalyticsService *analytics() const;

    // Not the login page, so that the first selection of it is reported as a visit.
    Page m_currentPage = CLOSE_APP;
    Page m_lastPage = PAGE_LOGIN;
    bool m_restorePage = false;
    AnalyticsService *m_analytics;
};
