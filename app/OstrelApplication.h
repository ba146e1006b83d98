#pragma once

#include <QApplication>

#include <memory>

class Manager;
class QSplashScreen;

class OstrelApplication : public QApplication
{
    Q_OBJECT

public:
    // soleInstance: the single-instance guard is held, so what an ended process of ours left
    // in our folders can be cleared away at start.
    OstrelApplication(int &argc, char **argv, bool soleInstance = false);
    ~OstrelApplication() override;

    void showSplash();
    void initializeManager();

    Manager *manager() const { return m_manager.get(); }
    QSplashScreen *splash() const { return m_splash.get(); }

    static QString splashText(const QString &version);
    static void registerFonts();

    // The start-up file steps: discards a configuration copy of another version and the
    // legacy file, then puts the templates in place without overwriting.
    static void prepareApplicationFolder(const QString &appFolder, const QString &templateFolder);

private:
    void hideSplash();

    std::unique_ptr<QSplashScreen> m_splash;
    std::unique_ptr<Manager> m_manager;
};
