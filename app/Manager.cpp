#include "app/Manager.h"

#include "analytics/AnalyticsService.h"
#include "core/Logger.h"
#include "core/StringListModel.h"
#include "core/NativeFunctionsWrapperLinux.h"

#include <QQmlContext>
#include <QTimer>
#include <QUrl>
#include <QtQml>

Manager::Manager(std::unique_ptr<INativeFunctionsWrapper> nativeFunctions)
    : m_rootContext(m_engine.rootContext())
    , m_nativeFunctions(nativeFunctions ? std::move(nativeFunctions)
                                        : std::make_unique<NativeFunctionsWrapperLinux>())
    , m_settingsService(&m_translationService)
    , m_mainViewController(m_rootContext, this)
{ }

Manager::~Manager()
{
    disconnect();
    // The window goes before the objects its bindings read, so that none of them is
    // evaluated against an object already gone.
    const QList<QObject *> roots = m_engine.rootObjects();
    for (QObject *root : roots)
        delete root;
}

void Manager::initialize()
{
    m_nativeFunctions->operation4();
    m_nativeFunctions->operation5();

    m_translationService.selectSystemLanguage();
    m_htmlService.copyHtmlResources();

    connect(&m_settingsService, &SettingsService::languageChanged, this,
            &Manager::onLanguageChanged);

    publishContextProperties();
    m_mainViewController.setCurrentPage(MainViewController::PAGE_LOGIN);
}

void Manager::publishContextProperties()
{
    const std::pair<const char *, QObject *> published[] = {
        {"FileSelectorService", &m_fileSelectorService},   {"SettingsService", &m_settingsService},
        {"TranslationService", &m_translationService},     {"HtmlService", &m_htmlService},
        {"ProtectedNameService", &m_protectedNameService}, {"VersionInfo", &m_versionInfo},
    };
    for (const auto &[name, object] : published)
        m_rootContext->setContextProperty(QLatin1String(name), object);
}

void Manager::startConnections()
{
    registerQmlTypes();
    // Until the peers' connections exist there is no connection state to wait for, so the
    // main window loads as soon as the event loop runs.
    QTimer::singleShot(0, this, &Manager::loadMainQml);
}

void Manager::registerQmlTypes()
{
    const std::pair<const char *, const char *> singletons[] = {
        {"NativeObjects", "qrc:/Gui/Shared/winObjects.qml"},
        {"Style", "qrc:/Gui/Style/WindowsStyle.qml"},
        {"FontStyle", "qrc:/Gui/Style/FontStyle.qml"},
        {"SharedObjects", "qrc:/Gui/Shared/SharedObjects.qml"},
    };
    for (const auto &[name, url] : singletons)
        qmlRegisterSingletonType(QUrl(QLatin1String(url)), name, 1, 0, name);

    qmlRegisterType<StringListModel>("com.kelvro.ostrel.listmodel", 1, 0, "StringListModel");

    qmlRegisterUncreatableType<MainViewController>(
        "MainViewControllerEnums", 1, 0, "MainViewControllerEnums",
        QStringLiteral("You can't create an instance of MainViewController in QML"));
}

void Manager::loadMainQml()
{
    if (m_mainWindowLoaded)
        return;
    emit hideSplashSignal();
    m_mainWindowLoaded = true;
    m_engine.load(QUrl(QStringLiteral("qrc:/Gui/main.qml")));
}

void Manager::handleExit()
{
    AnalyticsService::instance()->trackVisit(QStringLiteral("Quit"), true);
}

void Manager::onLanguageChanged(const QString &)
{
    // The page controllers that rebuild translated models join here with their modules.
}
