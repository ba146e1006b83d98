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

// What the page's tests change around it: the language, as the user menu has the settings
// service do it, and the updates in the user's folders, rescanned as a synchronisation does.
class Fixture : public QObject
{
    Q_OBJECT

public:
    Fixture(TranslationService *translation, UpdateViewController *update)
        : m_translation(translation)
        , m_update(update)
    { }

    Q_INVOKABLE bool switchLanguage(const QString &name)
    {
        return m_translation->switchLanguage(name) && m_translation->languageName() == name;
    }

    // The one local and the one server update that every test starts from.
    Q_INVOKABLE bool reset()
    {
        for (const bool server : {false, true}) {
            QDir folder(folderOf(server));
            for (const QString &name : folder.entryList(QDir::Files))
                folder.remove(name);
        }
        const bool written = addPair(kLocal, false, false) && addPair(kServer, true, false);
        rescan();
        return written;
    }

    // A description named id with the version it names (and, locally, its container), then
    // the rescan a synchronisation ends with.
    Q_INVOKABLE bool addPair(const QString &id, bool server, bool rescanAfter = true)
    {
        const QString path = folderOf(server) + QLatin1Char('/') + id;
        const bool written
            = FileSystem::saveByteArrayToFile(path,
                                              description(UpdateViewController::displayText(id)
                                                              .section(QLatin1Char(' '), 1, 1)
                                                              .toUtf8()))
            && (server
                || FileSystem::saveByteArrayToFile(
                    UpdateViewController::swapSuffix(path, QStringLiteral(".esb"),
                                                     QStringLiteral(".esc")),
                    "container"));
        if (rescanAfter)
            rescan();
        return written;
    }

    Q_INVOKABLE bool removePair(const QString &id, bool server)
    {
        const QString path = folderOf(server) + QLatin1Char('/') + id;
        const bool removed = QFile::remove(path)
            && (server
                || QFile::remove(UpdateViewController::swapSuffix(path, QStringLiteral(".esb"),
                                                                  QStringLiteral(".esc"))));
        rescan();
        return removed;
    }

    // The return to the page after a re-login.
    Q_INVOKABLE void applyRestoreValues() { m_update->applyRestoreValues(); }

private:
    void rescan() { m_update->setUserDirectory(kUser); }
    static QString folderOf(bool server)
    {
        return FileSystem::getUserFolderPath(
            kUser,
            QLatin1String(server ? UpdateViewController::ServerFolder
                                 : UpdateViewController::LocalFolder));
    }

    TranslationService *m_translation;
    UpdateViewController *m_update;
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
        m_translation.switchLanguage(QStringLiteral("Deutsch"));
        m_peers = std::make_unique<PeerSettings>(PeerSettings::closedPort(),
                                                 PeerSettings::closedPort());
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        QQmlContext *context = engine->rootContext();
        m_update = std::make_unique<UpdateViewController>(context, m_communication.get(),
                                                          &m_translation, nullptr);
        m_fixture = std::make_unique<Fixture>(&m_translation, m_update.get());
        if (!m_fixture->reset())
            qFatal("the updates could not be written");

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
