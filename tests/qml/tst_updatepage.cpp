#include "PeerSettings.h"
#include "TestEnvironment.h"
#include "app/Manager.h"
#include "communication/CommunicationController.h"
#include "core/FileSystem.h"
#include "core/TranslationService.h"
#include "modules/UpdateViewController.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QtQuickTest>

#include <memory>

namespace {

const QString kUser = QStringLiteral("updates@demo.ostrel.test");
const QString kLocal = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");
const QString kServer = QStringLiteral("QUILO3_Firmware_Pack_1_8_0__251001_080000.esb");

// A description with release notes in both languages.
QByteArray description(const QByteArray &version)
{
    return "[de]\nVersion=QUILO3 " + version + "\nChange1=Neue Betriebsart " + version
        + "\nChange2=Schnellerer Start\n[en]\nVersion=QUILO3 " + version
        + "\nChange1=New operating mode " + version + "\nChange2=Shorter start-up\n";
}

} // namespace

// The language switch, as the user menu has the settings service do it.
class Fixture : public QObject
{
    Q_OBJECT

public:
    explicit Fixture(TranslationService *translation)
        : m_translation(translation)
    { }

    Q_INVOKABLE bool switchLanguage(const QString &name)
    {
        return m_translation->switchLanguage(name) && m_translation->languageName() == name;
    }

private:
    TranslationService *m_translation;
};

// The update page over the real update controller and translation service, with one local
// update and one more on the server, each described in German and English.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { Manager::registerQmlTypes(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        const QString local = FileSystem::getUserFolderPath(
            kUser, QLatin1String(UpdateViewController::LocalFolder));
        const QString server = FileSystem::getUserFolderPath(
            kUser, QLatin1String(UpdateViewController::ServerFolder));
        const bool written = FileSystem::saveByteArrayToFile(local + QLatin1Char('/') + kLocal,
                                                             description("1.6.0"))
            && FileSystem::saveByteArrayToFile(local + QLatin1Char('/')
                                                   + QString(kLocal).replace(QLatin1String(".esb"),
                                                                             QLatin1String(".esc")),
                                               "container")
            && FileSystem::saveByteArrayToFile(server + QLatin1Char('/') + kServer,
                                               description("1.8.0"));
        if (!written)
            qFatal("the updates could not be written");

        m_translation.switchLanguage(QStringLiteral("Deutsch"));
        m_peers = std::make_unique<PeerSettings>(PeerSettings::closedPort(),
                                                 PeerSettings::closedPort());
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        QQmlContext *context = engine->rootContext();
        m_update = std::make_unique<UpdateViewController>(context, m_communication.get(),
                                                          &m_translation, nullptr);
        m_update->setUserDirectory(kUser);
        m_fixture = std::make_unique<Fixture>(&m_translation);

        m_login.insert(QStringLiteral("isAllowedUpdateServerFiletransferWithStk"), true);
        m_login.insert(QStringLiteral("isKelvroM2MConnected"), true);
        m_network.insert(QStringLiteral("isKelvroServerConnected"), true);
        m_network.insert(QStringLiteral("isQuilo3Connected"), false);
        // Any page but the login page: the information menu then offers help as well.
        m_main.insert(QStringLiteral("currentPage"), -1);
        const std::pair<const char *, QObject *> published[] = {
            {"TranslationService", &m_translation}, {"UpdateViewController", m_update.get()},
            {"LoginViewController", &m_login},      {"NetworkService", &m_network},
            {"MainViewController", &m_main},        {"Fixture", m_fixture.get()},
        };
        for (const auto &[name, object] : published)
            context->setContextProperty(QLatin1String(name), object);
    }
    void cleanupTestCase()
    {
        m_fixture.reset();
        m_update.reset();
        m_communication.reset();
        m_peers.reset();
    }

private:
    TranslationService m_translation;
    QQmlPropertyMap m_login;
    QQmlPropertyMap m_network;
    QQmlPropertyMap m_main;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<UpdateViewController> m_update;
    std::unique_ptr<Fixture> m_fixture;
};

static TestEnvironment environment;
QUICK_TEST_MAIN_WITH_SETUP(updatepage, Setup)

#include "tst_updatepage.moc"
