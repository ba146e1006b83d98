/*
 * Tests ContactViewController against real collaborators: a CommunicationController connected to a
 * MuteGenerator, a SettingsService, an Outbox and a MailService. Each test starts from freshly
 * created user folders that hold only the shipped service-centre list. init builds the objects in
 * dependency order, because later ones receive raw pointers to earlier ones, and cleanup destroys
 * them in reverse. The generator answers nothing, so collectFiles hands in the user set and both
 * chronicle files itself. The tests cover filtering, sorting and the default centre, which
 * received lists are stored, and the data-request states with their recorded keep-awake calls.
 * They also cover which messages reach the outbox.
 */
#include "modules/ContactViewController.h"

#include "MuteGenerator.h"
#include "PeerSettings.h"
#include "QueuedSignalSpy.h"
#include "RecordingNativeFunctions.h"
#include "SmallDisk.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"
#include "communication/CommunicationController.h"
#include "communication/ProtocolTypes.h"
#include "core/FileSystem.h"
#include "core/ResourceHelper.h"
#include "core/SettingsService.h"
#include "core/StringListElement.h"
#include "core/TranslationService.h"
#include "modules/PhoneNumberValidator.h"
#include "modules/ServiceCenter.h"
#include "session/MailService.h"
#include "session/Outbox.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// This is the only user: init recreates its folders, and every path, reload and received file uses
// it.
const QString kUser = QStringLiteral("nele");
// init copies this shipped list into the contact folder, where reload finds its fifteen centres. A
// list saved under a later date in the same name pattern is read instead: rowTextAndFallbacks gets
// two centres from such a file.
const QString kTemplate = QStringLiteral("ostrel_contact_ServiceCenterList_240815_000000_V142.xml");

// The trailing slash lets callers append a file name directly, and init chops it off again for
// copyFile, which takes a folder.
QString contactFolder()
{
    return FileSystem::getUserFolderPath(kUser, QStringLiteral("ostrel_configFiles/contact"))
        + QLatin1Char('/');
}

// Only the type, name and payload vary; every test uses the same fixed values for the other
// constructor arguments.
FileTransfer file(int type, const QString &name, const QByteArray &data)
{
    return FileTransfer(1, false, type, QString(), name, 0, data, 0);
}

// Builds a list with one centre whose id, email and single translation language are the caller's.
// Country "Land", city "Town" and one reachability "D"/"H" are fixed. rowTextAndFallbacks joins
// two such lists. It drops the 16-character "<ServiceCenters>" head with mid(16) and the
// 17-character "</ServiceCenters>" tail with chopped(17).
QByteArray oneCentreList(const QByteArray &id, const QByteArray &email, const QByteArray &lang)
{
    return "<ServiceCenters><ServiceCenter ServiceCenterId=\"" + id
        + "\" CountryTag=\"XX\" City=\"Town\" Email=\"" + email
        + "\"><TranslatedDetails><Translation TranslationLanguage=\"" + lang
        + "\" Country=\"Land\" Languages=\"L\"><Reachabilities><Reachability Days=\"D\" "
          "Hours=\"H\"/></Reachabilities></Translation></TranslatedDetails></ServiceCenter>"
          "</ServiceCenters>";
}

} // namespace

OSTREL_PRIVATE_MOUNTS;

class TestContactViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void institutionsFilter_data();
    void institutionsFilter();
    void sortByCity();
    void rowTextAndFallbacks();
    void defaultCentreSelected();
    void receivedListStoredOnlyWhenReadable_data();
    void receivedListStoredOnlyWhenReadable();
    void collectsThreeFilesWithOneKeepAwake();
    void unawaitedFilesIgnored();
    void cancelClearsEverything();
    void logoutEndsTheDataRequest_data();
    void logoutEndsTheDataRequest();
    void secondChronicleFileOfACollectedNameRefused();
    void fileNotStoredIsNotCollected();
    void rightsRequired();
    void sizeLimit_data();
    void sizeLimit();
    void writesToOutbox();
    void emptyCentreAddressRefused();
    void phoneNumberChecked_data();
    void phoneNumberChecked();
    void linksUseTheCentresOwnValues();
    void exportCopiesWhenNothingAwaited();
    void restoreValues();

private:
    void reload(bool allowAll = true);
    void selectCentre(const QString &serviceCenterId);
    void collectFiles(qint64 totalSize = 3);
    QStringList rowTexts() const;

    std::unique_ptr<MuteGenerator> m_generator;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<TranslationService> m_translation;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<Outbox> m_outbox;
    std::unique_ptr<MailService> m_mail;
    // Shared with the RecordingNativeFunctions that the controller owns, so the tests can read
    // which native calls, such as startPreventLock and endPreventLock, were made.
    std::shared_ptr<QStringList> m_hooks;
    std::unique_ptr<ContactViewController> m_contact;
    // The right-check lambda reads this at each call, so a test can withdraw the right after init
    // without rebuilding the controller.
    bool m_allowed = true;
};

void TestContactViewController::initTestCase()
{
    TestLog::initialize();
}

void TestContactViewController::init()
{
    // The log is cleared per test so that log filters count only this test's entries. The removal
    // wipes every user's folders, not only kUser's.
    TestLog::clear();
    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    FileSystem::createUserFolders(kUser);
    QVERIFY(ResourceHelper::copyFile(QStringLiteral(":/Resources/Config"),
                                     contactFolder().chopped(1), kTemplate));
    // The generator takes the data request and answers nothing: the tests hand in the files.
    m_generator = std::make_unique<MuteGenerator>();
    QVERIFY(m_generator->isListening());
    m_peers = std::make_unique<PeerSettings>(m_generator->port(), PeerSettings::closedPort(), 1000);
    m_communication = std::make_unique<CommunicationController>(m_peers->settings());
    // The connection must stand before the mail and settings services are built on m_communication
    // and m_peers.
    QVERIFY(MuteGenerator::connect(*m_communication));
    m_translation = std::make_unique<TranslationService>();
    m_translation->setSystemLocaleName(QStringLiteral("en_US"));
    // English is selected so that centres translated only into another language fall back. Centre
    // A in rowTextAndFallbacks carries only "de" and shows an empty country.
    m_translation->selectSystemLanguage();
    m_settings
        = std::make_unique<SettingsService>(m_translation.get(), nullptr, m_peers->settings());
    m_settings->loadUserSettings(kUser);
    m_outbox = std::make_unique<Outbox>();
    m_outbox->setUserName(kUser);
    m_mail = std::make_unique<MailService>(m_communication->kelvroServer(), m_outbox.get(),
                                           m_peers->settings());
    m_hooks = std::make_shared<QStringList>();
    // The controller takes ownership of the recorder. m_hooks is the test's only handle to what it
    // records.
    m_contact = std::make_unique<ContactViewController>(
        nullptr, m_communication.get(), m_mail.get(), m_settings.get(), m_translation.get(),
        std::make_unique<RecordingNativeFunctions>(m_hooks));
    m_allowed = true;
    m_contact->setMessageRightCheck([this] { return m_allowed; });
}

void TestContactViewController::cleanup()
{
    // Reverse of the creation order in init, so no object outlives what it points to; m_hooks
    // stays until the next init replaces it.
    m_contact.reset();
    m_mail.reset();
    m_outbox.reset();
    m_settings.reset();
    m_translation.reset();
    m_communication.reset();
    m_peers.reset();
    m_generator.reset();
}

void TestContactViewController::reload(bool allowAll)
{
    // With allowAll false the list is cut down to centres named by the two institution settings.
    m_contact->reloadServiceCenters(kUser, allowAll);
}

void TestContactViewController::selectCentre(const QString &serviceCenterId)
{
    // The index passed on is the centre's position in serviceCenters(). QFAIL only returns from
    // this helper, but it marks the calling test as failed.
    const QList<ServiceCenter *> &centres = m_contact->serviceCenters();
    for (qint32 i = 0; i < centres.size(); ++i) {
        if (centres.at(i)->serviceCenterId == serviceCenterId) {
            m_contact->setSelectedServiceCenterIndex(i);
            return;
        }
    }
    QFAIL("no such centre");
}

QStringList TestContactViewController::rowTexts() const
{
    QStringList texts;
    // Rows are read in model order, which is the current sort order.
    StringListModel *model = m_contact->serviceCenterListModel();
    for (int i = 0; i < model->rowCount(); ++i)
        texts << model->elementAt(i)->text();
    return texts;
}

// The expected ids are the known centres named by the two institution settings, sorted. An unknown
// name such as Mars_01 contributes none. With allowAll the ids column is not used.
void TestContactViewController::institutionsFilter_data()
{
    QTest::addColumn<bool>("allowAll");
    QTest::addColumn<QString>("institution1");
    QTest::addColumn<QString>("institution2");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("all") << true << "1"
                         << "" << QStringList();
    QTest::newRow("institution 1 only") << false << "1"
                                        << "" << QStringList{"1"};
    QTest::newRow("both") << false << "Germany_01"
                          << "Austria_01" << QStringList{"Austria_01", "Germany_01"};
    QTest::newRow("none known") << false << "Mars_01"
                                << "" << QStringList();
}

void TestContactViewController::institutionsFilter()
{
    QFETCH(bool, allowAll);
    QFETCH(QString, institution1);
    QFETCH(QString, institution2);
    QFETCH(QStringList, ids);
    m_settings->setInstitution1(institution1);
    m_settings->setInstitution2(institution2);
    reload(allowAll);
    QStringList seen;
    for (const ServiceCenter *c : m_contact->serviceCenters())
        seen << c->serviceCenterId;
    seen.sort();
    // Fifteen is the size of the shipped list. In both branches the model must show one row per
    // centre.
    if (allowAll)
        QCOMPARE(seen.size(), 15);
    else
        QCOMPARE(seen, ids);
    QCOMPARE(m_contact->serviceCenterListModel()->rowCount(), seen.size());
}

void TestContactViewController::sortByCity()
{
    reload();
    m_contact->setSort(QStringLiteral("City"));
    QStringList cities;
    for (const ServiceCenter *c : m_contact->serviceCenters())
        cities << c->city;
    QStringList sorted = cities;
    // std::sort compares QStrings by code unit, so every upper-case initial comes before any
    // lower-case one. That puts "aachenfeld" last.
    std::sort(sorted.begin(), sorted.end()); // case-sensitive: upper case first
    QCOMPARE(cities, sorted);
    QCOMPARE(cities.last(), QStringLiteral("aachenfeld"));

    m_contact->setSort(QStringLiteral("Country"));
    // Row texts have the form "Country - City", as the "Land - Town" row in rowTextAndFallbacks
    // shows.
    QVERIFY(rowTexts().first().startsWith(QStringLiteral("Austria - ")));
}

void TestContactViewController::rowTextAndFallbacks()
{
    // A carries only a "de" translation and B only "en". Under English, A's row text is empty and
    // its translated fields fall back to a single blank. B shows its values but has only one
    // reachability, so the second one's hours are a blank too.
    QVERIFY(FileSystem::saveByteArrayToFile(
        contactFolder() + "ostrel_contact_ServiceCenterList_990101_000000_V150.xml",
        "<ServiceCenters>" + oneCentreList("A", "a@x.org", "de").mid(16, -1).chopped(17)
            + oneCentreList("B", "b@x.org", "en").mid(16).chopped(17) + "</ServiceCenters>"));
    reload();
    QCOMPARE(m_contact->serviceCenters().size(), 2);
    QCOMPARE(rowTexts(), (QStringList{QString(), QStringLiteral("Land - Town")}));
    selectCentre(QStringLiteral("A"));
    QCOMPARE(m_contact->country(), QString());
    QCOMPARE(m_contact->reachability1Days(), QStringLiteral(" "));
    QCOMPARE(m_contact->fax(), QStringLiteral(" "));
    selectCentre(QStringLiteral("B"));
    QCOMPARE(m_contact->country(), QStringLiteral("Land"));
    QCOMPARE(m_contact->reachability1Days(), QStringLiteral("D"));
    QCOMPARE(m_contact->reachability2Hours(), QStringLiteral(" "));
}

void TestContactViewController::defaultCentreSelected()
{
    // Counts index changes from the single reload that follows.
    QSignalSpy index(m_contact.get(), &ContactViewController::selectedServiceCenterIndexChanged);
    reload();
    QCOMPARE(m_contact->serviceCenterID(), QStringLiteral("Germany_01"));
    QVERIFY(m_contact->isServiceCenterSelected());
    const int row = m_contact->selectedServiceCenterIndex();
    QVERIFY(m_contact->serviceCenterListModel()->elementAt(row)->isSelected());
    QCOMPARE(m_contact->getIndexForDefaultServiceCenter(), row);
    QCOMPARE(index.count(), 2);

    // A default the list lacks keeps the selection.
    selectCentre(QStringLiteral("Austria_01"));
    // The default names a centre that is not in the list, so the reload must keep the Austria_01
    // selection.
    m_settings->setServiceCenter(QStringLiteral("Mars_01"));
    reload();
    QCOMPARE(m_contact->serviceCenterID(), QStringLiteral("Austria_01"));

    // setDefaultServiceCenter takes a row id.
    const QString rowId = m_contact->serviceCenterListModel()->elementAt(0)->id();
    m_contact->setDefaultServiceCenter(rowId);
    // The row id maps back to its centre through ServiceCenter::findById, and the settings store
    // that centre's own id.
    QCOMPARE(m_settings->getServiceCenter(), ServiceCenter::findById(rowId)->serviceCenterId);
}

// Only a readable list with at least one complete centre under a new .xml name is stored. A bad
// name, a broken or empty document, a centre without its details, and an existing name are each
// refused.
void TestContactViewController::receivedListStoredOnlyWhenReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("stored");
    const QString newer = QStringLiteral("ostrel_contact_ServiceCenterList_990101_000000_V150.xml");
    QTest::newRow("readable") << newer << oneCentreList("Z", "z@x.org", "en") << true;
    QTest::newRow("garbage") << newer << QByteArray("<ServiceCenters><Servi") << false;
    QTest::newRow("no centre") << newer << QByteArray("<ServiceCenters/>") << false;
    QTest::newRow("centre without its details")
        << newer
        << QByteArray("<ServiceCenters><ServiceCenter ServiceCenterId=\"Z\" Email=\"z@x.org\">"
                      "<X/></ServiceCenter></ServiceCenters>")
        << false;
    QTest::newRow("not xml by name")
        << "list_990101.txt" << oneCentreList("Z", "z@x.org", "en") << false;
    QTest::newRow("path in name") << "../zz_990101.xml" << oneCentreList("Z", "z@x.org", "en")
                                  << false;
    QTest::newRow("same name as existing")
        << kTemplate << oneCentreList("Z", "z@x.org", "en") << false;
    QTest::newRow("drive in name")
        << "C:zz_990101.xml" << oneCentreList("Z", "z@x.org", "en") << false;
}

void TestContactViewController::receivedListStoredOnlyWhenReadable()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(bool, stored);
    reload();
    // Snapshot of the shipped list, to prove that no row overwrote it, including the row that
    // reuses its name.
    const QByteArray before = FileSystem::getFileContents(contactFolder() + kTemplate);
    // The received bytes are checked without a copy in the system's temporary folder, which
    // a kill during the store would leave behind: none exists while the list is stored.
    QTemporaryDir systemTemp;
    // On Unix QDir::tempPath follows TMPDIR, so pointing it at an empty folder makes any temporary
    // copy visible. The lambda lists that folder each time serviceCenterDataChanged is emitted.
    const QByteArray previousTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(systemTemp.path()));
    QStringList leftDuringStore;
    const auto watch
        = connect(m_contact.get(), &ContactViewController::serviceCenterDataChanged, this, [&] {
              leftDuringStore
                  += QDir(systemTemp.path())
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
          });
    m_contact->onServiceCenterFileReceived(file(Protocol::FILE_SERVICECENTER, name, data), kUser,
                                           true);
    // The old TMPDIR is restored, or unset if there was none, so later tests use the usual
    // temporary folder.
    disconnect(watch);
    if (previousTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTemp);
    QCOMPARE(leftDuringStore, QStringList());
    // The file exists only if it was stored, or if it already existed as the shipped template.
    QCOMPARE(QFileInfo::exists(contactFolder() + name), stored || name == kTemplate);
    QCOMPARE(FileSystem::getFileContents(contactFolder() + kTemplate), before);
    // "../zz_990101.xml" resolved against the contact folder would land in ostrel_configFiles; the
    // file must not appear there.
    QVERIFY(!QFileInfo::exists(
        FileSystem::getUserFolderPath(kUser, "ostrel_configFiles/zz_990101.xml")));
    // A stored list replaces the shipped one with its single centre Z; otherwise the fifteen
    // shipped centres remain.
    QCOMPARE(m_contact->serviceCenters().size(), stored ? 1 : 15);
}

void TestContactViewController::collectFiles(qint64 totalSize)
{
    // Each file is only accepted while it is awaited, so the request must come first.
    m_contact->getQuilo3Data();
    QVERIFY(m_contact->userSetAwaited() && m_contact->chronoFlexAwaited()
            && m_contact->chronoFixAwaited() && m_contact->dataRequested());
    // The user set and the event file get totalSize / 3 bytes each and the totals file gets the
    // remainder. For 20000000 that is 6666666, 6666666 and 6666668; the default 3 gives one byte
    // each.
    const qint64 third = totalSize / 3;
    m_contact->onUserSetReceived(file(Protocol::USERSET, "set.xml", QByteArray(third, 'u')), kUser);
    QVERIFY(!m_contact->userSetAwaited());
    QVERIFY(m_contact->chronoFlexAwaited() && m_contact->chronoFixAwaited());
    m_contact->onChronoFlexReceived(
        file(Protocol::FILE_CHRONOFLEX, "flex.bin", QByteArray(third, 'f')), kUser);
    m_contact->onChronoFixReceived(
        file(Protocol::FILE_CHRONOFIX, "fix.bin", QByteArray(totalSize - 2 * third, 'x')), kUser);
    // The request ends with the last awaited file.
    QVERIFY(!m_contact->dataRequested());
}

void TestContactViewController::collectsThreeFilesWithOneKeepAwake()
{
    // One keep-awake spans the whole request. dataRequestedChanged fires once when the request
    // starts and once when the last file arrives.
    QSignalSpy requested(m_contact.get(), &ContactViewController::dataRequestedChanged);
    collectFiles();
    QCOMPARE(*m_hooks, (QStringList{"startPreventLock", "endPreventLock"}));
    QCOMPARE(requested.count(), 2);
    // The user set is kept under contact/temp_QUILO3 and the chronicle files under
    // chrono/temp_QUILO3.
    QCOMPARE(m_contact->userSetPath(),
             FileSystem::getUserFolderPath(kUser, "ostrel_configFiles/contact/temp_QUILO3")
                 + "/set.xml");
    QCOMPARE(m_contact->chronoFixPath(),
             FileSystem::getUserFolderPath(kUser, "ostrel_configFiles/chrono/temp_QUILO3")
                 + "/fix.bin");
    QVERIFY(QFileInfo::exists(m_contact->chronoFlexPath()));
}

void TestContactViewController::unawaitedFilesIgnored()
{
    // No request is open, so both files are dropped: no path, no file, no keep-awake.
    m_contact->onUserSetReceived(file(Protocol::USERSET, "set.xml", "u"), kUser);
    m_contact->onChronoFixReceived(file(Protocol::FILE_CHRONOFIX, "fix.bin", "x"), kUser);
    QCOMPARE(m_contact->userSetPath(), QString());
    QCOMPARE(m_contact->chronoFixPath(), QString());
    QVERIFY(!QFileInfo::exists(
        FileSystem::getUserFolderPath(kUser, "ostrel_configFiles/contact/temp_QUILO3")
        + "/set.xml"));
    QVERIFY(m_hooks->isEmpty());
}

void TestContactViewController::cancelClearsEverything()
{
    m_contact->getQuilo3Data();
    m_contact->onUserSetReceived(file(Protocol::USERSET, "set.xml", "u"), kUser);
    // Cancelling after one file clears every flag and the stored path, and ends the keep-awake. A
    // file that comes later is ignored.
    m_contact->cancelDataRequest();
    QVERIFY(!m_contact->userSetAwaited() && !m_contact->chronoFlexAwaited()
            && !m_contact->chronoFixAwaited() && !m_contact->dataRequested());
    QCOMPARE(m_contact->userSetPath(), QString());
    QCOMPARE(*m_hooks, (QStringList{"startPreventLock", "endPreventLock"}));
    m_contact->onChronoFixReceived(file(Protocol::FILE_CHRONOFIX, "fix.bin", "x"), kUser);
    QCOMPARE(m_contact->chronoFixPath(), QString());
}

void TestContactViewController::logoutEndsTheDataRequest_data()
{
    // restore stands for a logout that a re-login will undo.
    QTest::addColumn<bool>("restore");
    QTest::newRow("logout") << false;
    QTest::newRow("logout for a re-login that comes back") << true;
}

void TestContactViewController::logoutEndsTheDataRequest()
{
    QFETCH(bool, restore);
    reload();
    const int rows = m_contact->serviceCenterListModel()->rowCount();
    QVERIFY(rows > 0);
    m_contact->getQuilo3Data();
    m_contact->onUserSetReceived(file(Protocol::USERSET, "set.xml", "u"), kUser);
    const QString userSet = m_contact->userSetPath();
    QVERIFY(!userSet.isEmpty());
    // Either way the request and keep-awake end. Only with restore does the form keep its user-set
    // path and its centre rows; otherwise both are emptied.
    m_contact->userHasLoggedOut(restore);
    QVERIFY(!m_contact->userSetAwaited() && !m_contact->chronoFlexAwaited()
            && !m_contact->chronoFixAwaited() && !m_contact->dataRequested());
    QCOMPARE(*m_hooks, (QStringList{"startPreventLock", "endPreventLock"}));
    // A chronicle file that comes after the logout is no longer awaited.
    m_contact->onChronoFixReceived(file(Protocol::FILE_CHRONOFIX, "fix.bin", "x"), kUser);
    QCOMPARE(m_contact->chronoFixPath(), QString());
    // The form that a re-login restores keeps what it had.
    QCOMPARE(m_contact->userSetPath(), restore ? userSet : QString());
    QCOMPARE(m_contact->serviceCenterListModel()->rowCount(), restore ? rows : 0);
}

void TestContactViewController::secondChronicleFileOfACollectedNameRefused()
{
    m_contact->getQuilo3Data();
    m_contact->onUserSetReceived(file(Protocol::USERSET, "set.xml", "u"), kUser);
    // Both chronicle files come under the name "chrono.bin". The second is refused with one error,
    // so it cannot overwrite the first.
    m_contact->onChronoFlexReceived(file(Protocol::FILE_CHRONOFLEX, "chrono.bin", "events"), kUser);
    TestLog::clear();
    m_contact->onChronoFixReceived(file(Protocol::FILE_CHRONOFIX, "chrono.bin", "totals"), kUser);
    QCOMPARE(TestLog::entries().filter(QStringLiteral("ERROR ContactViewController::")).size(), 1);
    // After the refusal the totals are still awaited, the event file still holds "events", and the
    // request stays open.
    QVERIFY(m_contact->chronoFixAwaited());
    QCOMPARE(m_contact->chronoFixPath(), QString());
    QCOMPARE(FileSystem::getFileContents(m_contact->chronoFlexPath()), QByteArray("events"));
    QVERIFY(m_contact->dataRequested());
    // The totals under a name of their own complete the request: three attachments.
    m_contact->onChronoFixReceived(file(Protocol::FILE_CHRONOFIX, "chrono.fix", "totals"), kUser);
    QVERIFY(!m_contact->dataRequested());
    const QStringList paths{m_contact->userSetPath(), m_contact->chronoFlexPath(),
                            m_contact->chronoFixPath()};
    QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), 3);
    QCOMPARE(FileSystem::getFileContents(m_contact->chronoFixPath()), QByteArray("totals"));
}

// A full disk: the event file is not stored, so the request ends as failed (it would wait
// for a file that has come); what was collected before stays on disk, and nothing that still
// arrives is collected.
void TestContactViewController::fileNotStoredIsNotCollected()
{
    const QString folder
        = FileSystem::getUserFolderPath(kUser, "ostrel_configFiles/chrono/temp_QUILO3");
    QVERIFY(QDir().mkpath(folder));
    // A small disk is mounted over the chrono temporary folder and filled. The test is skipped
    // where no such disk can be mounted.
    SmallDisk disk(folder, 256);
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
    QVERIFY(disk.fill(4096));
    m_contact->getQuilo3Data();
    m_contact->onUserSetReceived(file(Protocol::USERSET, "set.xml", "u"), kUser);
    const QString userSet = m_contact->userSetPath();
    QVERIFY(QFileInfo::exists(userSet));
    QSignalSpy failed(m_contact.get(), &ContactViewController::dataRequestFailed);
    // The 64 KiB event file cannot be written, so the request fails once and every flag clears.
    // The half-written file is removed, while the user set already collected stays.
    m_contact->onChronoFlexReceived(
        file(Protocol::FILE_CHRONOFLEX, "flex.bin", QByteArray(64 * 1024, 'f')), kUser);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!m_contact->dataRequested());
    QVERIFY(!m_contact->userSetAwaited());
    QVERIFY(!m_contact->chronoFlexAwaited());
    QVERIFY(!m_contact->chronoFixAwaited());
    QVERIFY(m_contact->chronoFlexPath().isEmpty());
    QVERIFY(!QFileInfo::exists(folder + "/flex.bin"));
    QVERIFY(QFileInfo::exists(userSet));
    QCOMPARE(*m_hooks, (QStringList{"startPreventLock", "endPreventLock"}));
    // A totals file arriving after the failure is not collected and raises no second failure.
    m_contact->onChronoFixReceived(file(Protocol::FILE_CHRONOFIX, "fix.bin", "x"), kUser);
    QVERIFY(m_contact->chronoFixPath().isEmpty());
    QCOMPARE(failed.count(), 1);

    // Space again: the next request collects its files.
    disk.release();
    m_contact->getQuilo3Data();
    m_contact->onUserSetReceived(file(Protocol::USERSET, "set.xml", "u"), kUser);
    m_contact->onChronoFlexReceived(
        file(Protocol::FILE_CHRONOFLEX, "flex.bin", QByteArray(64 * 1024, 'f')), kUser);
    m_contact->onChronoFixReceived(file(Protocol::FILE_CHRONOFIX, "fix.bin", "x"), kUser);
    QVERIFY(!m_contact->dataRequested());
    QCOMPARE(QFileInfo(m_contact->chronoFlexPath()).size(), qint64(64 * 1024));
    QCOMPARE(failed.count(), 1);
}

void TestContactViewController::rightsRequired()
{
    // Without the right, getQuilo3Data opens no request, starts no keep-awake and logs an error.
    m_allowed = false;
    m_contact->getQuilo3Data();
    QVERIFY(!m_contact->dataRequested() && !m_contact->userSetAwaited());
    QVERIFY(m_hooks->isEmpty());
    QVERIFY(TestLog::entries().contains(
        "ERROR ContactViewController::getQuilo3Data: the user may not send contact messages "
        "with device data"));
    QSignalSpy ends(m_mail.get(), &MailService::isBusyChanged);
    // The refused write emits isBusyChanged once, before the call returns, with the true, true
    // pair that every refusal in these tests shows.
    m_contact->writeToOutbox("h", "n", "1", "s", "d");
    QCOMPARE(ends.count(), 1);
    QCOMPARE(ends.at(0), (QVariantList{true, true}));
}

void TestContactViewController::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("tooBig");
    // The limit is 20000000 bytes over all three files; one byte more makes isMailTooBig true.
    QTest::newRow("at the limit") << qint64(20000000) << false;
    QTest::newRow("one more") << qint64(20000001) << true;
}

void TestContactViewController::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, tooBig);
    reload();
    collectFiles(size);
    QCOMPARE(m_contact->isMailTooBig(), tooBig);
    QSignalSpy ends(m_mail.get(), &MailService::isBusyChanged);
    m_contact->writeToOutbox("h", "n", "1", "s", "d");
    // A refusal is reported at once and stores nothing. An accepted message is stored
    // asynchronously, so the test waits for it with a timeout.
    if (tooBig) {
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.at(0), (QVariantList{true, true}));
        QCOMPARE(m_outbox->outboxCount(), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(ends.count() > 0, TestTime::guard(20000));
        QCOMPARE(ends.at(0), (QVariantList{true, false}));
        QCOMPARE(m_outbox->outboxCount(), 1);
    }
}

void TestContactViewController::writesToOutbox()
{
    reload();
    selectCentre(QStringLiteral("Germany_01"));
    collectFiles();
    QSignalSpy ends(m_mail.get(), &MailService::isBusyChanged);
    // Germany_01 is the recipient centre. The stored message is decrypted again to inspect the
    // mail built from it.
    m_contact->writeToOutbox("Klinik", "Name", "0123", "Betreff", "Text");
    QTRY_VERIFY_WITH_TIMEOUT(ends.count() > 0, TestTime::guard(5000));
    QCOMPARE(ends.at(0), (QVariantList{true, false}));
    QByteArray id;
    QVERIFY(m_outbox->nextMessageId(id));
    QueuedSignalSpy read(m_outbox.get(), &Outbox::decryptionDone);
    QVERIFY(m_outbox->decrypt(id));
    QTRY_VERIFY_WITH_TIMEOUT(read.count() > 0, TestTime::guard(5000));
    // The decrypted mail text is the third argument of decryptionDone.
    const QByteArray eml = read.at(0).at(2).toByteArray();
    QVERIFY(eml.contains("From: service.de0@example.org\r\n"));
    QVERIFY(eml.contains("To: contact@demo.ostrel.test\r\n"));
    // The subject is UTF-8 base64 encoded and carries the "[Contact DE]" prefix. There is one
    // attachment per collected file.
    QVERIFY(eml.contains("Subject: =?utf-8?B?" + QByteArray("[Contact DE] Betreff").toBase64()));
    QCOMPARE(eml.count("Content-Disposition: attachment"), 3);
}

void TestContactViewController::emptyCentreAddressRefused()
{
    QVERIFY(FileSystem::saveByteArrayToFile(
        contactFolder() + "ostrel_contact_ServiceCenterList_990101_000000_V150.xml",
        oneCentreList("A", "", "en")));
    reload();
    selectCentre(QStringLiteral("A"));
    // An empty address shows as a blank, like other missing values.
    QCOMPARE(m_contact->email(), QStringLiteral(" "));
    collectFiles();
    QSignalSpy ends(m_mail.get(), &MailService::isBusyChanged);
    // The send is refused before anything reaches the outbox, and writeToDestination logs the
    // refusal.
    m_contact->sendSupportEmail("h", "n", "1", "s", "d");
    QCOMPARE(ends.count(), 1);
    QCOMPARE(ends.at(0), (QVariantList{true, true}));
    QVERIFY(!TestLog::entries()
                 .filter("ERROR ContactViewController::writeToDestination: One of these files "
                         "does not exist")
                 .isEmpty());
    QCOMPARE(m_outbox->outboxCount(), 0);
}

// What the form lets through while typing and what the controller writes agree: a message
// with any other phone number is refused with one line, whoever calls.
void TestContactViewController::phoneNumberChecked_data()
{
    // The rows encode the rule: an optional single leading plus, then digit groups joined by
    // single blanks, an allowed trailing blank, and at most 20 digits. Empty input and a lone plus
    // are still being typed.
    QTest::addColumn<QString>("phone");
    QTest::addColumn<int>("state");
    const int acceptable = QValidator::Acceptable;
    const int intermediate = QValidator::Intermediate;
    const int invalid = QValidator::Invalid;
    QTest::newRow("groups with plus") << QStringLiteral("+49 123 456") << acceptable;
    QTest::newRow("digits") << QStringLiteral("0123") << acceptable;
    QTest::newRow("trailing blank") << QStringLiteral("0123 ") << acceptable;
    QTest::newRow("20 digits") << QString(20, QLatin1Char('1')) << acceptable;
    QTest::newRow("empty") << QString() << intermediate;
    QTest::newRow("plus only") << QStringLiteral("+") << intermediate;
    QTest::newRow("letters inside") << QStringLiteral("+49 123 abc456") << invalid;
    QTest::newRow("letters after") << QStringLiteral("0123abc") << invalid;
    QTest::newRow("second plus") << QStringLiteral("++49") << invalid;
    QTest::newRow("21 digits") << QString(21, QLatin1Char('1')) << invalid;
    QTest::newRow("two blanks") << QStringLiteral("01  23") << invalid;
    QTest::newRow("blank after plus") << QStringLiteral("+ 49") << invalid;
    QTest::newRow("plus inside") << QStringLiteral("49+1") << invalid;
}

void TestContactViewController::phoneNumberChecked()
{
    QFETCH(QString, phone);
    QFETCH(int, state);
    PhoneNumberValidator validator;
    QString typed = phone;
    int position = typed.size();
    // The validator sees the whole number with the cursor at its end, as after typing it.
    QCOMPARE(int(validator.validate(typed, position)), state);

    reload();
    selectCentre(QStringLiteral("Germany_01"));
    collectFiles();
    TestLog::clear();
    QSignalSpy ends(m_mail.get(), &MailService::isBusyChanged);
    // The same number goes through the controller. Intermediate numbers are refused just like
    // invalid ones, with exactly one ERROR line in the log.
    m_contact->writeToOutbox("Klinik", "Name", phone, "Betreff", "Text");
    const QStringList refusals = TestLog::entries().filter(
        "ERROR ContactViewController::writeToDestination: the phone number");
    if (state == QValidator::Acceptable) {
        QTRY_VERIFY_WITH_TIMEOUT(ends.count() > 0, TestTime::guard(5000));
        QCOMPARE(ends.at(0), (QVariantList{true, false}));
        QCOMPARE(m_outbox->outboxCount(), 1);
        QVERIFY(refusals.isEmpty());
    } else {
        QCOMPARE(ends.count(), 1);
        QCOMPARE(ends.at(0), (QVariantList{true, true}));
        QCOMPARE(m_outbox->outboxCount(), 0);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(TestLog::entries().filter("ERROR").size(), 1);
    }
}

void TestContactViewController::linksUseTheCentresOwnValues()
{
    QList<QUrl> opened;
    // Both openers append to the same list, so the final comparison also checks the order: web
    // link first, then mail.
    m_contact->setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    m_mail->setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    // Centre A has neither a web address nor an email, so neither link opens anything.
    QVERIFY(FileSystem::saveByteArrayToFile(
        contactFolder() + "ostrel_contact_ServiceCenterList_990101_000000_V150.xml",
        oneCentreList("A", "", "en")));
    reload();
    selectCentre(QStringLiteral("A"));
    m_contact->openHtmlLink();
    m_contact->openMailAdress();
    QVERIFY(opened.isEmpty());

    QVERIFY(FileSystem::saveByteArrayToFile(
        contactFolder() + "ostrel_contact_ServiceCenterList_990102_000000_V150.xml",
        oneCentreList("B", "b@x.org", "en").replace("City=", "Web=\"host.example/p\" City=")));
    reload();
    selectCentre(QStringLiteral("B"));
    m_contact->openHtmlLink();
    m_contact->openMailAdress();
    QCOMPARE(
        opened,
        (QList<QUrl>{QUrl("http://host.example/p"), QUrl("mailto:b@x.org?subject=Contact&body=")}));
}

void TestContactViewController::exportCopiesWhenNothingAwaited()
{
    QTemporaryDir target;
    int asked = 0;
    m_contact->setFolderChooser([&](const QString &caption) {
        ++asked;
        // QCOMPARE returns from the function it is in, so it is wrapped in a void lambda. That
        // lets the chooser still return its QString.
        [&] { QCOMPARE(caption, QStringLiteral("Select export folder")); }();
        return target.path();
    });
    // While files are still awaited, exportData does not ask for a folder.
    m_contact->getQuilo3Data();
    m_contact->exportData();
    QCOMPARE(asked, 0);
    m_contact->cancelDataRequest();
    // After cancelling, a full collection lets the export ask once and copy all three files.
    collectFiles();
    m_contact->exportData();
    QCOMPARE(asked, 1);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 3);
}

void TestContactViewController::restoreValues()
{
    QSignalSpy restored(m_contact.get(), &ContactViewController::restoreValues);
    m_contact->setSort(QStringLiteral("City"));
    // Restore values are stored as name/value pairs; the sort is changed in between to show that
    // applying sets it back.
    m_contact->setRestoreValue(QStringLiteral("Hospital"), QStringLiteral("Klinik"));
    m_contact->setSort(QStringLiteral("Country"));
    m_contact->setRestoreValue(QStringLiteral("sortBy"), QStringLiteral("City"));
    // Applying sets the sort from "sortBy" and emits restoreValues once with the stored map.
    m_contact->applyRestoreValues();
    QCOMPARE(m_contact->sortKey(), QStringLiteral("City"));
    QCOMPARE(restored.count(), 1);
    const QVariantMap values = restored.at(0).at(0).toMap();
    QCOMPARE(values.value(QStringLiteral("Hospital")).toString(), QStringLiteral("Klinik"));
    // The values are used up by the first apply: a second apply emits an empty map.
    m_contact->applyRestoreValues();
    QVERIFY(restored.at(1).at(0).toMap().isEmpty());
}

OSTREL_TEST_MAIN(TestContactViewController)
#include "tst_contactviewcontroller.moc"
