/*
 * Tracks which page the main window shows and which it showed before. setCurrentPage moves the
 * current page into the last-page slot, reports the new page to analytics and emits the change.
 * restoreLastPage returns to the previous page only when a restore has been armed.
 */
#include "core/MainViewController.h"

#include "analytics/AnalyticsService.h"

#include <QApplication>
#include <QQmlContext>
#include <QScreen>
#include <QStyle>

MainViewController::MainViewController(QQmlContext *rootContext, QObject *parent,
                                       AnalyticsService *analytics)
    : QObject(parent)
    , m_analytics(analytics)
{
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("MainViewController"), this);
}

AnalyticsService *MainViewController::analytics() const
{
    // An injected service wins; without one, each call falls back to the process-wide instance.
    return m_analytics ? m_analytics : AnalyticsService::instance();
}

int MainViewController::availableScreenHeight() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const QStyle *style = QApplication::style();
    const int titleBar = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    // Leaves room for one title bar: 1040 available pixels with a 30 pixel metric gives 1010; with
    // no style the full height is returned.
    return screen->availableGeometry().height() - titleBar;
}

int MainViewController::availableScreenWidth() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : 0;
}

void MainViewController::setCurrentPage(MainViewController::Page currentPage)
{
    // Reselecting the current page keeps m_lastPage as it was and sends no visit and no signal.
    if (currentPage == m_currentPage)
        return;
    m_lastPage = m_currentPage;
    m_currentPage = currentPage;
    analytics()->trackVisit(int(currentPage), false);
    emit currentPageChanged(int(currentPage));
}

void MainViewController::setCurrentPageAsInt(int currentPage)
{
    // There is no range check: an int outside the enum is cast and stored as it is.
    setCurrentPage(static_cast<Page>(currentPage));
}

void MainViewController::restoreLastPage()
{
    if (!m_restorePage)
        return;
    setCurrentPage(m_lastPage);
    // The flag clears after the switch, so each setRestorePage(true) allows a single restore, even
    // when the last page equals the current one and nothing changes.
    m_restorePage = false;
}
