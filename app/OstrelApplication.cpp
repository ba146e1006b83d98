#include "app/OstrelApplication.h"

#include "app/Manager.h"
#include "app/StaleFileCleaner.h"
#include "app/VersionInfo.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/ResourceHelper.h"
#include "core/Settings.h"
#include "core/SettingsFormat.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>

OstrelApplication::OstrelApplication(int &argc, char **argv, bool soleInstance)
    : QApplication(argc, argv)
{
    registerFonts();
    showSplash();
    SettingsFormat::registerFormat();

    const QString appFolder = FileSystem::getAppFolderPath();
    FileSystem::createDirectory(appFolder);
    Logger::initialize(applicationVersion() + QStringLiteral(", ")
                       + QLatin1String(VersionInfo::ReleaseDate));
    // A process of ours killed while writing can leave a settings lock (which would hold the
    // next settings write for half a minute) and temporary copies; none of them can belong
    // to a write in progress while we are the only instance.
    if (soleInstance)
        StaleFileCleaner::clean(ResourceHelper::getWritableLocation() + QStringLiteral("/Ostrel"));
    prepareApplicationFolder(appFolder,
                             ResourceHelper::getResourcePath(QStringLiteral("Resources/Config/")));

    Settings::initialize(ResourceHelper::getWritableLocation() + QStringLiteral("/Ostrel"));
    m_manager = std::make_unique<Manager>();
    connect(this, &QCoreApplication::aboutToQuit, m_manager.get(), &Manager::handleExit);
}

OstrelApplication::~OstrelApplication()
{
    m_manager.reset();
    m_splash.reset();
}

void OstrelApplication::registerFonts()
{
    // The texts ask for the product's type family; the free family shipped in the resources
    // stands in for it under that name.
    const QDir fonts(QStringLiteral(":/Resources/Fonts"));
    const QStringList files = fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files);
    QString family;
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
        if (family.isEmpty() && id >= 0)
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (!family.isEmpty())
        QFont::insertSubstitution(QStringLiteral("NettoOffcPro"), family);
}

QString OstrelApplication::splashText(const QString &version)
{
    const int lastDot = version.lastIndexOf(QLatin1Char('.'));
    const QString shortVersion = lastDot < 0 ? version : version.left(lastDot);
    return QStringLiteral("Version ") + shortVersion + QStringLiteral(" (")
        + QLatin1String(VersionInfo::ReleaseDate) + QStringLiteral(")");
}

void OstrelApplication::showSplash()
{
    const QPixmap picture(QStringLiteral(":/Resources/Images/splashImageSmall.png"));
    QFont font(QStringLiteral("NettoOffcPro"), 15);
    font.setPixelSize(15);
    if (m_splash) {
        m_splash->hide();
        m_splash.reset();
        processEvents();
    }
    m_splash = std::make_unique<QSplashScreen>(picture);
    m_splash->showMessage(splashText(applicationVersion()), Qt::AlignBottom | Qt::AlignHCenter,
                          Qt::black);
    m_splash->setFont(font);
    m_splash->show();
    processEvents();
}

void OstrelApplication::prepareApplicationFolder(const QString &appFolder,
                                                 const QString &templateFolder)
{
    const QString configPath = appFolder + QStringLiteral("/OstrelConfig.ini");
    QString configVersion;
    {
        // Anything but a regular file there reads as no version, and is replaced below.
        const QSettings config(
            FileSystem::settingsFileName(
                configPath, QStringLiteral("OstrelApplication::prepareApplicationFolder")),
            SettingsFormat::registerFormat());
        configVersion = config.value(QStringLiteral("Preferences/IniFromSwVersion")).toString();
    }
    if (configVersion != QLatin1String(VersionInfo::ConfigurationVersion))
        FileSystem::removeFile(configPath);

    const QString legacyPath = appFolder + QStringLiteral("/V0.0.28.ini");
    if (FileSystem::fileExists(legacyPath))
        FileSystem::removeFile(legacyPath);

    for (const char *name : {"OstrelConfig.ini", "Credentials.ini", "AuthorizationMatrix"})
        ResourceHelper::copyFile(templateFolder, appFolder, QLatin1String(name));
}

void OstrelApplication::initializeManager()
{
    // Connected first: the window, and with it the splash's end, follows the first change of
    // the server connection's state.
    connect(m_manager.get(), &Manager::hideSplashSignal, this, &OstrelApplication::hideSplash,
            Qt::UniqueConnection);
    m_manager->initialize();
    m_manager->startConnections();
}

void OstrelApplication::hideSplash()
{
    disconnect(m_manager.get(), &Manager::hideSplashSignal, this, &OstrelApplication::hideSplash);
    if (m_splash) {
        m_splash->hide();
        m_splash.reset();
        processEvents();
    }
}
