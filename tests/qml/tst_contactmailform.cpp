/*
 * Prepares the QML tests of the contact mail form against the real ContactViewController,
 * MailService and Outbox, which reach the SimStandIns server over a real CommunicationController.
 * Setup empties the users' folders and copies the service-centre list into the user's contact
 * folder. It then starts the sim server and a MuteGenerator, builds the controllers on shared
 * PeerSettings and publishes them to the QML root context under the names the form looks up,
 * together with a rights map and a Fixture. The Fixture is what the QML tests call to set up
 * scenarios and read back outbox and connection state. cleanupTestCase tears the owned objects
 * down in the reverse order of building them.
 */
#include "MuteGenerator.h"
#include "PeerSettings.h"
#include "SimStandIns.h"
#include "TestEnvironment.h"
#include "TestTime.h"
#include "app/Manager.h"
#include "communication/CommunicationController.h"
#include "communication/FileTransfer.h"
#include "communication/MessageBase.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/ResourceHelper.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "modules/ContactViewController.h"
#include "modules/ServiceCenter.h"
#include "session/MailService.h"
#include "session/Outbox.h"
#include "tools/sim/ServerSim.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QtQuickTest>

#include <memory>

namespace {
// The only user in these tests: its folders are created, and both the outbox and the contact
// controller are bound to this name.
const QString kUser = QStringLiteral("form@demo.ostrel.test");
// The file name of the centre list that is copied from the resources into the user's contact
// folder.
const QString kCentres = QStringLiteral("ostrel_contact_ServiceCenterList_240815_000000_V142.xml");
} // namespace

// The contact form's world: the real contact controller and mail service with an outbox of
// their own, talking to the stand-in server in-process.
class Fixture : public QObject
{
    Q_OBJECT

public:
    // Holds plain pointers into objects that Setup owns. Setup resets the fixture first, so the
    // pointers never outlive their targets.
    Fixture(SimStandIns *sims, MuteGenerator *generator, CommunicationController *communication,
            Outbox *outbox, MailService *mail, ContactViewController *contact,
            TranslationService *translation)
        : m_sims(sims)
        , m_generator(generator)
        , m_communication(communication)
        , m_outbox(outbox)
        , m_mail(mail)
        , m_contact(contact)
        , m_translation(translation)
    { }

    Q_INVOKABLE bool serverConnected() const { return m_communication->isKelvroServerConnected(); }
    Q_INVOKABLE int outboxCount() const { return m_outbox->outboxCount(); }
    Q_INVOKABLE bool outboxBusy() const { return m_outbox->isBusy(); }

    // A centre with an address and the generator's three files, as after a data request.
    Q_INVOKABLE bool prepare()
    {
        // Reloads from the folder where Setup copied the list. The selection below needs a loaded
        // list.
        m_contact->reloadServiceCenters(kUser, true);
        const QList<ServiceCenter *> &centres = m_contact->serviceCenters();
        // Selects the centre whose id is Germany_01. If none matches, nothing is selected and the
        // final check returns false.
        for (qint32 i = 0; i < centres.size(); ++i) {
            if (centres.at(i)->serviceCenterId == QLatin1String("Germany_01"))
                m_contact->setSelectedServiceCenterIndex(i);
        }
        // A data request that cannot be started ends the preparation at once with false.
        if (!m_contact->getQuilo3Data())
            return false;
        // The three files are handed in as if the generator had answered, because the
        // MuteGenerator never sends any.
        m_contact->onUserSetReceived(file(Protocol::USERSET, "set.xml"), kUser);
        m_contact->onChronoFlexReceived(file(Protocol::FILE_CHRONOFLEX, "flex.bin"), kUser);
        m_contact->onChronoFixReceived(file(Protocol::FILE_CHRONOFIX, "fix.bin"), kUser);
        // True only when a centre is selected, no request is still pending and the ChronoFix file
        // is on disk.
        return m_contact->isServiceCenterSelected() && !m_contact->dataRequested()
            && QFileInfo::exists(m_contact->chronoFixPath());
    }
    // A message kept from before, stored only.
    Q_INVOKABLE void storeOldMessage()
    {
        m_contact->writeToOutbox(QStringLiteral("Altklinik"), QStringLiteral("Alt"),
                                 QStringLiteral("0123"), QStringLiteral("Alt"), QString());
    }
    Q_INVOKABLE void setServerFaults(const QString &faults)
    {
        // The format of the fault string belongs to SimStandIns; it is passed through unchanged.
        SimStandIns::setFaults(m_sims->server(), faults);
    }
    // The application's catalogue of that language, as a language switch installs it.
    Q_INVOKABLE bool switchLanguage(const QString &name)
    {
        // Succeeding is not enough: the active language name must also equal the one that was
        // asked for.
        return m_translation->switchLanguage(name) && m_translation->languageName() == name;
    }
    // What the bubble's "Senden" does.
    Q_INVOKABLE void startOutboxRun() { m_mail->sendOutbox(); }
    // A file of the generator's data could not be written.
    Q_INVOKABLE void failDataRequest() { m_contact->downloadFailed(); }
    // The generator goes away while its data are awaited.
    Q_INVOKABLE void loseGeneratorDuringRequest()
    {
        // Starts a request and then reports the generator lost before any file can arrive.
        m_contact->getQuilo3Data();
        m_contact->generatorLost();
    }
    // The generator goes away, and then comes back; false when it does not do so in time.
    Q_INVOKABLE bool dropGenerator() { return m_generator->goAway(*m_communication); }
    // Like dropGenerator, returns false when the generator does not return in time.
    Q_INVOKABLE bool restoreGenerator() { return m_generator->comeBack(*m_communication); }

private:
    // Only the type, the file name and the content vary; for example, "set.xml" carries the bytes
    // "set.xml content".
    static FileTransfer file(int type, const char *name)
    {
        return FileTransfer(1, false, type, QString(), QLatin1String(name), 0,
                            QByteArray(name) + " content", 0);
    }

    SimStandIns *m_sims;
    MuteGenerator *m_generator;
    CommunicationController *m_communication;
    Outbox *m_outbox;
    MailService *m_mail;
    ContactViewController *m_contact;
    TranslationService *m_translation;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    // The QML types must be registered before any QML file is loaded.
    void applicationAvailable() { Manager::registerQmlTypes(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        TestTime::exposeTo(engine);
        // Deletes every user's folder, so outbox messages or files from earlier runs cannot change
        // the results.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        const QString contactFolder
            = FileSystem::getUserFolderPath(kUser, QStringLiteral("ostrel_configFiles/contact"));
        ResourceHelper::copyFile(QStringLiteral(":/Resources/Config"),
                                 QDir::cleanPath(contactFolder), kCentres);

        m_sims = std::make_unique<SimStandIns>();
        QString error;
        // Without a working sim or a listening server nothing can run, so the whole run stops with
        // the error text.
        if (!m_sims->prepare(&error))
            qFatal("%s", qPrintable(error));
        m_sims->makeServer();
        if (!m_sims->server().listen())
            qFatal("the stand-in server does not listen");
        // The generator takes the data requests and answers nothing: the tests hand in the
        // files.
        m_generator = std::make_unique<MuteGenerator>();
        if (!m_generator->isListening())
            qFatal("the mute generator does not listen");
        m_peers = std::make_unique<PeerSettings>(m_generator->port(), m_sims->server().port(), 200);
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        // The generator must be reached before any controller is built on this communication
        // controller.
        if (!MuteGenerator::connect(*m_communication))
            qFatal("the mute generator is not reached");
        m_settings = std::make_unique<SettingsService>(&m_translationService, nullptr,
                                                       m_peers->settings());
        // The outbox gets its user before the mail service is built on it.
        m_outbox.setUserName(kUser);
        m_mail = std::make_unique<MailService>(m_communication->kelvroServer(), &m_outbox,
                                               m_peers->settings());
        m_contact = std::make_unique<ContactViewController>(
            nullptr, m_communication.get(), m_mail.get(), m_settings.get(), &m_translationService);
        // The right check always passes, so only the rights in m_login limit what the form offers.
        m_contact->setMessageRightCheck([] { return true; });
        // The dispatch's part: the server's acknowledgements of contact messages.
        connect(m_communication->kelvroServerClient(), &WebSocketClient::binaryMessageReceived,
                m_mail.get(), [this](const QByteArray &bytes) {
                    // Only file transfers of the contact-message type reach the acknowledgement
                    // handler; every other message is ignored. Because m_mail is the connection's
                    // context object, the connection ends when the mail service is destroyed.
                    if (MessageBase(bytes).CommandType != Protocol::FILE_TRANSFER)
                        return;
                    const FileTransfer record(bytes);
                    if (record.FileType == Protocol::FILE_CONTACTMESSAGE)
                        m_mail->onContactMessageAckReceived(record);
                });
        // Auto-connect is switched on only after the acknowledgement handler has been connected.
        m_communication->setKelvroServerAutoConnect(true);
        m_fixture = std::make_unique<Fixture>(m_sims.get(), m_generator.get(),
                                              m_communication.get(), &m_outbox, m_mail.get(),
                                              m_contact.get(), &m_translationService);

        // A property map takes the place of the login controller; the form reads the session flag
        // and the rights from it.
        m_login.insert(QStringLiteral("isKelvroM2MConnected"), true);
        // The rights that offer "New message".
        for (const char *right : {"isAllowedContactMessage", "isAllowedCopyDeviceFiletransfer",
                                  "isAllowedChronoDeviceFiletransferErrorEvents"})
            m_login.insert(QLatin1String(right), true);
        QQmlContext *context = engine->rootContext();
        // The QML looks these objects up by the names given here, so renaming an entry breaks the
        // form's bindings.
        const std::pair<const char *, QObject *> published[] = {
            {"TranslationService", &m_translationService},
            {"LoginViewController", &m_login},
            {"ContactViewController", m_contact.get()},
            {"MailService", m_mail.get()},
            {"Fixture", m_fixture.get()},
            {"ServiceCenterListModel", m_contact->serviceCenterListModel()},
        };
        for (const auto &[name, object] : published)
            context->setContextProperty(QLatin1String(name), object);
    }
    // The fixture goes first because it points into the others, and the controllers go before the
    // communication they use. m_outbox and m_translationService are plain members, so they outlive
    // everything reset here.
    void cleanupTestCase()
    {
        m_fixture.reset();
        m_contact.reset();
        m_mail.reset();
        m_settings.reset();
        m_communication.reset();
        m_peers.reset();
        m_generator.reset();
        m_sims.reset();
    }

private:
    QQmlPropertyMap m_login;
    TranslationService m_translationService;
    Outbox m_outbox;
    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<MuteGenerator> m_generator;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<MailService> m_mail;
    std::unique_ptr<ContactViewController> m_contact;
    std::unique_ptr<Fixture> m_fixture;
};

// Constructed before main, so the test environment is in place before the quick test starts.
static TestEnvironment environment;
QUICK_TEST_MAIN_WITH_SETUP(contactmailform, Setup)

#include "tst_contactmailform.moc"
