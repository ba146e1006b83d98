/*
 * Checks each place the application reads a named file, and each place that lists files, against
 * entries that stand under the file's name in place of a regular file: a FIFO, a link to a FIFO, a
 * link to the zero device, a folder, or a link to a regular file. subjects builds a table of
 * Subject records, each giving a path, the bytes a regular file there would hold, a run function
 * and the expected results. readersAndListers_data crosses every subject name with every Kind, one
 * row each. Per row, readersAndListers puts the entry with place, runs the subject under a
 * Watchdog, inspects the path and the log, then removes the entry. The Stage folders are made
 * fresh per row and reached through a captured pointer, so a Subject must not outlive the Stage it
 * was built from.
 */
#include "PeerSettings.h"
#include "QueuedSignalSpy.h"
#include "SettingsFiles.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"
#include "Watchdog.h"

#include "analytics/AnalyticsStorageService.h"
#include "app/OstrelApplication.h"
#include "app/VersionInfo.h"
#include "chrono/ChronoFileService.h"
#include "chrono/ChronoFixData.h"
#include "chrono/ChronoFolderModel.h"
#include "chrono/ChronoViewController.h"
#include "communication/CommunicationController.h"
#include "core/FileSystem.h"
#include "core/HtmlService.h"
#include "core/Logger.h"
#include "core/Settings.h"
#include "core/SettingsPassphrase.h"
#include "core/StringListModel.h"
#include "core/TranslationService.h"
#include "core/UserSettings.h"
#include "modules/ServiceCenter.h"
#include "modules/SynchronizePlanning.h"
#include "modules/UpdateInfo.h"
#include "modules/UpdateViewController.h"
#include "modules/XmlServiceCenterSerializer.h"
#include "session/LoginViewController.h"
#include "session/MailComposer.h"
#include "session/Outbox.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every user-folder path in the table is built under this user's folder, which init wipes and
// recreates before each row.
const QString kUser = QStringLiteral("nele");
const QString kDescription = QStringLiteral("QUILO3_Firmware_Pack_9_9_0__260101_120000.esb");
// The newest-list subject expects this name when the entry here is a link to a regular file.
const QString kNewList = QStringLiteral("ostrel_contact_ServiceCenterList_260101_000000_V150.xml");
// A regular list under this name is put beside kNewList, so when kNewList's entry is skipped the
// lister is expected to name this one instead.
const QString kOldList = QStringLiteral("ostrel_contact_ServiceCenterList_240815_000000_V142.xml");
const QString kGenerator = QStringLiteral("QUILO3 12345");
const QString kEventFile = QStringLiteral("QUILO3_12345_240307_101542.flex");
const QString kTotalsFile = QStringLiteral("QUILO3_12345_240307_101542.fix");
// Name of the environment variable the settings key subject points at its file; it is unset again
// right after the read.
const QString kPassphraseFile = QStringLiteral("OSTREL_SETTINGS_KEY_FILE");
// A reader that blocks on what stands under its file's name never returns on its own.
const int kGuardMs = TestTime::guard(15000);

// What may stand under a file's name in place of the file.
enum class Kind { LinkToFifo, Fifo, LinkToZero, Folder, LinkToRegular };

// Joins subPath onto kUser's folder, so every user-folder subject lands where init has just
// cleared.
QString userPath(const QString &subPath)
{
    return FileSystem::getUserFolderPath(kUser, subPath);
}

// Writes the values through SettingsFiles into a throwaway folder and returns the bytes, so a
// regular settings file holds what the real writer produces; a failed write yields an empty array.
QByteArray settingsBytes(const SettingsFiles::Values &values)
{
    QTemporaryDir dir;
    // The folder and its file are removed when dir goes out of scope, after contents has already
    // copied the bytes.
    const QString path = dir.filePath(QStringLiteral("values.ini"));
    return SettingsFiles::write(path, values) ? TestFiles::contents(path) : QByteArray();
}

QByteArray description()
{
    // Two language groups; the readers asked for English are expected to give the en line, "9.9.0
    // en".
    return "[de]\nVersion=9.9.0 de\n[en]\nVersion=9.9.0 en\n";
}

QByteArray serviceCentres()
{
    // Taken from the Qt resource, so the regular-file case has real list contents whatever the
    // user folder holds.
    return TestFiles::contents(QStringLiteral(
        ":/Resources/Config/ostrel_contact_ServiceCenterList_240815_000000_V142.xml"));
}

QByteArray eventFile()
{
    // A header line then two event lines; the event-file subject expects a count of 2 from these
    // bytes.
    return "header\nP_ON;240307_101542123\nP_OFF;240307_101642123\n";
}

// A file's bytes, read only when it is, or links to, a regular file.
QByteArray regularContents(const QString &path)
{
    // isFile follows links, so a link to a regular file counts, while a FIFO, folder or link to
    // the zero device gives an empty array without being opened.
    return QFileInfo(path).isFile() ? TestFiles::contents(path) : QByteArray();
}

// Plain content of the stored message; its file name and id come from its digest, and
// Outbox::substitute gives the bytes a regular message file holds.
const QByteArray kOutboxPlain("QUILO3_1_20250101_120000.eml;body");

// A stored message's id is its plain content's digest.
QByteArray outboxId()
{
    // Raw 32-byte SHA-256 digest; the outbox path uses its hex form, 64 characters, while decrypt
    // is handed the raw bytes.
    return QCryptographicHash::hash(kOutboxPlain, QCryptographicHash::Sha256);
}

// Type bits of the entry itself: lstat does not follow a symbolic link, so a link reports S_IFLNK
// rather than its target's type, and 0 means nothing stands there.
int fileType(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Masking with S_IFMT drops the permission bits, so the result compares directly with S_IFIFO,
    // S_IFDIR or S_IFLNK.
    return int(status.st_mode & S_IFMT);
}

// One reader or lister: where the odd entry goes, what a regular file there holds, and what
// the reader or lister makes of it.
struct Subject
{
    // Where the file the reader takes, or the newest one a lister offers, stands.
    std::function<QString()> path;
    // The bytes of a regular file there.
    std::function<QByteArray()> regular;
    // Runs the reader or lister on what stands there and says what it saw.
    std::function<QString()> run;
    // Expected result of run when a link to a regular file holding regular()'s bytes stands at
    // path.
    QString whenRegular;
    // Expected result for every other kind, except a folder when whenFolder is set.
    QString whenRefused;
    // A part of the line that reports a refused entry; empty where the line cannot be seen
    // (the application log itself) or is not written (a folder a lister never offers).
    QString logged;
    // Marks a subject that lists a folder rather than reading one named file; a folder met by a
    // lister is not expected in the log.
    bool lister = false;
    // Removes what it refused and puts its own file there.
    bool replaces = false;
    // What it sees where a folder stands, when that differs from whenRefused.
    QString whenFolder = QString();
};

// Row ids in order, joined by commas; an empty model gives an empty string, so the scan subject's
// refused result is just "|".
QString joined(StringListModel *model)
{
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->elementAt(row)->id();
    return ids.join(QLatin1Char(','));
}

// Objects the subjects read through, made per row.
struct Stage
{
    // Holds link targets and the target FIFO, outside the folders the readers look in, so readers
    // meet the link and not its target; the help subject also points its help folder here.
    QTemporaryDir aside;
    // Template folder for the settings subjects and folder preparation; run writes a fresh
    // template file here each time.
    QTemporaryDir templates;
    // Folder where the settings, preparation, attachment, analytics, help page and key file
    // subjects put their entry.
    QTemporaryDir copies;
};

// Builds the whole table afresh; lambdas capturing shared keep a raw pointer to stage, so the map
// is only usable while that Stage lives.
QMap<QString, Subject> subjects(Stage &stage)
{
    QMap<QString, Subject> all;

    // Field order in each entry: path, regular, run, whenRegular, whenRefused, logged, lister,
    // replaces, then whenFolder where given.
    all.insert(QStringLiteral("update description"),
               {[] {
                    return userPath(QLatin1String(UpdateViewController::ServerFolder)) + '/'
                        + kDescription;
                },
                description,
                [] {
                    // Reads the description directly and asks for the English version; a refused
                    // entry is expected to give an empty string.
                    return UpdateInfo(userPath(QLatin1String(UpdateViewController::ServerFolder))
                                      + '/' + kDescription)
                        .getVersion(QStringLiteral("English"));
                },
                QStringLiteral("9.9.0 en"), QString(),
                QStringLiteral("UpdateInfo::UpdateInfo: refused"), false, false});

    // Same file, reached through the controller's scan of the server folder, so it is marked as a
    // lister.
    all.insert(QStringLiteral("update descriptions' scan"),
               {[] {
                    return userPath(QLatin1String(UpdateViewController::ServerFolder)) + '/'
                        + kDescription;
                },
                description,
                [] {
                    PeerSettings peers(PeerSettings::closedPort(), PeerSettings::closedPort());
                    CommunicationController communication(peers.settings());
                    TranslationService translation;
                    // English is chosen so getDetailVersion is expected to give the en line.
                    translation.switchLanguage(QStringLiteral("English"));
                    LoginViewController login(nullptr, nullptr, nullptr, &translation, nullptr,
                                              peers.settings());
                    UpdateViewController controller(nullptr, &communication, &translation, &login);
                    controller.setUserDirectory(kUser);
                    // Listed ids and the detail version are joined around "|", so a refused file
                    // shows as an empty list and an empty version.
                    return joined(controller.serverList()) + QLatin1Char('|')
                        + controller.getDetailVersion(kDescription, true);
                },
                kDescription + QStringLiteral("|9.9.0 en"), QStringLiteral("|"),
                QStringLiteral("UpdateViewController::scanUpdateFiles: skipped"), true, false});

    all.insert(QStringLiteral("service-centre list"),
               {[] { return userPath(QStringLiteral("ostrel_configFiles/contact/")) + kNewList; },
                serviceCentres,
                [] {
                    QList<ServiceCenter *> centres;
                    // Parsed entries are appended to centres; the resource bytes are expected to
                    // give 15 and a refused entry none.
                    XmlServiceCenterSerializer::parseServiceCenters(
                        userPath(QStringLiteral("ostrel_configFiles/contact/")) + kNewList,
                        centres);
                    const int count = centres.size();
                    // The parsed objects are deleted once counted, so only the count leaves the
                    // lambda.
                    qDeleteAll(centres);
                    return QString::number(count);
                },
                QStringLiteral("15"), QStringLiteral("0"), QStringLiteral("Cannot open file"),
                false, false});

    all.insert(
        QStringLiteral("newest service-centre list"),
        {[] { return userPath(QStringLiteral("ostrel_configFiles/contact/")) + kNewList; },
         serviceCentres,
         [] {
             // A second regular list is put beside the probed name on every run, so the lister
             // always has one regular candidate to fall back to.
             TestFiles::put(userPath(QStringLiteral("ostrel_configFiles/contact/")) + kOldList,
                            serviceCentres());
             // Only the file name is compared, so the result does not depend on where the user
             // folder lies.
             return QFileInfo(FileSystem::getLatestServiceCenterFile(kUser)).fileName();
         },
         kNewList, kOldList, QStringLiteral("FileSystem::getLatestFile: skipped"), true, false});

    all.insert(QStringLiteral("chronicle event file"),
               {[] {
                    return userPath(QStringLiteral("device_dataFiles/QUILO3/chrono/")) + kGenerator
                        + '/' + kEventFile;
                },
                eventFile,
                [] {
                    // A fresh service per call, so no parse state carries over between rows.
                    ChronoFileService service;
                    const QList<ChronoEventBase *> events = service.parseFlexFile(
                        userPath(QStringLiteral("device_dataFiles/QUILO3/chrono/")) + kGenerator
                        + '/' + kEventFile);
                    // Counted before the events are deleted; the two event lines of eventFile are
                    // expected to give 2.
                    const int count = events.size();
                    qDeleteAll(events);
                    return QString::number(count);
                },
                QStringLiteral("2"), QStringLiteral("0"),
                QStringLiteral("ChronoFileService::parseFlexFile: cannot read"), false, false});

    all.insert(QStringLiteral("chronicle totals file"),
               {[] {
                    return userPath(QStringLiteral("device_dataFiles/QUILO3/chrono/")) + kGenerator
                        + '/' + kTotalsFile;
                },
                [] { return QByteArray("HFT_TOT;4\n"); },
                [] {
                    ChronoFileService service;
                    // The parse fills the service's data object; a refused file is expected to
                    // leave its string list empty, so the join is empty.
                    service.parseFixFile(userPath(QStringLiteral("device_dataFiles/QUILO3/chrono/"))
                                         + kGenerator + '/' + kTotalsFile);
                    // The regular line "HFT_TOT;4" is expected to come back as "HFT_TOT: 4".
                    return service.fixData()->fixDataStringList().join(QLatin1Char(','));
                },
                QStringLiteral("HFT_TOT: 4"), QString(),
                QStringLiteral("ChronoFileService::parseFixFile: cannot read"), false, false});

    all.insert(
        QStringLiteral("chronicle folder list"),
        {[] {
             return userPath(QStringLiteral("device_dataFiles/QUILO3/chrono/")) + kGenerator + '/'
                 + kEventFile;
         },
         eventFile,
         [] {
             ChronoViewController controller(nullptr, nullptr);
             controller.setUserDirectory(kUser);
             // The row count is taken right after setUserDirectory, before any wait.
             const int rows = controller.folderModel()->rowCount();
             // Whatever the page parses first, it has finished with.
             if (!QTest::qWaitFor([&] { return !controller.fileService()->isParsing(); }, kGuardMs))
                 return QStringLiteral("still parsing");
             // rows reflects the model as first built; "still parsing" marks a parse that outlived
             // the guard.
             return QString::number(rows);
         },
         QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("ChronoViewController::rebuildFolderModel: skipped"), true, false});

    // The settings and copies-folder subjects capture this pointer, not the Stage, since a
    // QTemporaryDir cannot be copied into a lambda.
    Stage *shared = &stage;
    // Makes one settings subject for a file name and group, probed under group/Probe.
    const auto settingsSubject = [shared](const QString &file, const QString &group) {
        const QString key = group + QStringLiteral("/Probe");
        return Subject{[shared, file] { return shared->copies.filePath(file); },
                       [key] {
                           return settingsBytes({{key, QStringLiteral("copy")}});
                       },
                       [shared, file, key, group] {
                           SettingsFiles::write(shared->templates.filePath(file),
                                                {{key, QStringLiteral("template")}});
                           QString value;
                           {
                               // The braces end the Settings object before run returns, so
                               // whatever it does on going away is done before the row inspects
                               // the path.
                               Settings settings(shared->templates.path(), shared->copies.path());
                               value = settings.getValue(key, QStringLiteral("default"));
                               // Neither written through a link nor into what stands there.
                               settings.setValue(group + QStringLiteral("/Written"),
                                                 QStringLiteral("yes"));
                           }
                           return value;
                       },
                       QStringLiteral("copy"),
                       QStringLiteral("template"),
                       QStringLiteral("Settings::Settings: refused"),
                       false,
                       false};
    };
    // Both settings files share one subject shape, differing only in file name and group.
    all.insert(QStringLiteral("application settings"),
               settingsSubject(QStringLiteral("OstrelConfig.ini"), QStringLiteral("Preferences")));
    all.insert(QStringLiteral("credentials"),
               settingsSubject(QStringLiteral("Credentials.ini"), QStringLiteral("Credentials")));

    all.insert(
        QStringLiteral("user settings"),
        {[] { return FileSystem::getUserSettingsPath(kUser); },
         [] {
             return settingsBytes(
                 {{QStringLiteral("UserSettings/Probe"), QStringLiteral("stored")}});
         },
         [] {
             // Read through UserSettings for kUser; "none" is the fallback expected when the entry
             // at the user settings path is refused.
             UserSettings settings(kUser);
             const QString value
                 = settings.value(QStringLiteral("UserSettings/Probe"), QStringLiteral("none"))
                       .toString();
             // The write gives the row's type and empty-folder checks something to catch if it
             // went through a link or into a refused folder.
             settings.setValue(QStringLiteral("UserSettings/Written"), QStringLiteral("yes"));
             return value;
         },
         QStringLiteral("stored"), QStringLiteral("none"),
         QStringLiteral("UserSettings::UserSettings: refused"), false, false});

    // replaces is true here: the preparation is expected to put the template in place of what it
    // refused, so the FIFO and link type checks skip it.
    all.insert(
        QStringLiteral("application folder preparation"),
        {[shared] { return shared->copies.filePath(QStringLiteral("OstrelConfig.ini")); },
         [] {
             // The copy carries the current configuration version beside its probe, so a regular
             // copy is expected to be kept with "copy" rather than replaced.
             return settingsBytes({{QStringLiteral("Preferences/IniFromSwVersion"),
                                    QLatin1String(VersionInfo::ConfigurationVersion)},
                                   {QStringLiteral("Preferences/Probe"), QStringLiteral("copy")}});
         },
         [shared] {
             SettingsFiles::write(
                 shared->templates.filePath(QStringLiteral("OstrelConfig.ini")),
                 {{QStringLiteral("Preferences/Probe"), QStringLiteral("template")}});
             OstrelApplication::prepareApplicationFolder(shared->copies.path(),
                                                         shared->templates.path());
             const QString path = shared->copies.filePath(QStringLiteral("OstrelConfig.ini"));
             // Where a folder stood the template cannot take its place, so no regular file is
             // there and the row expects "no file" through whenFolder.
             if (!QFileInfo(path).isFile())
                 return QStringLiteral("no file");
             return SettingsFiles::read(path, QStringLiteral("Preferences/Probe"));
         },
         // What it refused is replaced with the template, but a folder cannot be.
         QStringLiteral("copy"), QStringLiteral("template"),
         QStringLiteral("OstrelApplication::prepareApplicationFolder: refused"), false, true,
         QStringLiteral("no file")});

    // The application's own log path, which the row also reads for its log check; logged is empty
    // because a refused log cannot report itself there.
    all.insert(QStringLiteral("application log view"),
               {[] { return FileSystem::getLogFilePath(); },
                [] { return QByteArray("first line\nsecond line\n"); },
                [] {
                    PeerSettings peers(PeerSettings::closedPort(), PeerSettings::closedPort());
                    TranslationService translation;
                    LoginViewController login(nullptr, nullptr, nullptr, &translation, nullptr,
                                              peers.settings());
                    // Only the first two lines are compared, joined by commas; a refused log is
                    // expected to give nothing.
                    return login.getLogfile().mid(0, 2).join(QLatin1Char(','));
                },
                QStringLiteral("first line,second line"), QString(), QString(), false, false});

    all.insert(
        QStringLiteral("application log append"),
        {[] { return FileSystem::getLogFilePath(); }, [] { return QByteArray("first line\n"); },
         [] {
             // Writes a line through the logger, then looks for it only through regularContents,
             // which never opens a non-regular entry.
             Logger::info(QStringLiteral("appended probe"));
             return QString::fromUtf8(regularContents(FileSystem::getLogFilePath()))
                        .contains(QLatin1String("appended probe"))
                 ? QStringLiteral("appended")
                 : QStringLiteral("not appended");
         },
         // A line is never written through a link, not even to a regular file.
         QStringLiteral("not appended"), QStringLiteral("not appended"), QString(), false, false});

    all.insert(QStringLiteral("outbox"),
               {[] {
                    return userPath(QStringLiteral("outbox/")) + QStringLiteral("msg_")
                        + outboxId().toHex() + QStringLiteral(".est");
                },
                [] { return Outbox::substitute(kOutboxPlain); },
                [] {
                    Outbox outbox;
                    outbox.setUserName(kUser);
                    // The listing is taken before the read, so "1 listed" means the listing saw
                    // the regular message file.
                    const QList<QByteArray> ids = outbox.messageIds();
                    // Read by its id, listed or not.
                    const QByteArray id = outboxId();
                    // The spy exists before decrypt is called, so a decryptionDone sent during or
                    // right after the call is still counted.
                    QueuedSignalSpy read(&outbox, &Outbox::decryptionDone);
                    // A false return means no read started, reported as "not started" instead of
                    // waiting out the guard.
                    if (!outbox.decrypt(id))
                        return QStringLiteral("not started");
                    if (!QTest::qWaitFor([&] { return read.count() > 0; }, kGuardMs))
                        return QStringLiteral("no answer");
                    // The first argument of the first decryptionDone says whether the read worked;
                    // arg turns the bool into 1 or 0.
                    return QStringLiteral("%1 listed, read %2")
                        .arg(ids.size())
                        .arg(read.count() > 0 && read.at(0).at(0).toBool());
                },
                QStringLiteral("1 listed, read 1"), QStringLiteral("0 listed, read 0"),
                QStringLiteral("Outbox::readTask: cannot read"), false, false});

    all.insert(QStringLiteral("mail attachment"),
               {[shared] { return shared->copies.filePath(QStringLiteral("attachment.txt")); },
                [] { return QByteArray("attached words"); },
                [shared] {
                    MailComposer composer;
                    // The addresses are placeholders; only whether the attachment's bytes appear
                    // in the output matters.
                    composer.setFrom(QStringLiteral("from@demo.test"));
                    composer.addRecipient(QStringLiteral("to@demo.test"));
                    composer.addAttachment(
                        shared->copies.filePath(QStringLiteral("attachment.txt")));
                    QByteArray out;
                    composer.compose(out);
                    // The bytes are looked for in base64 form, the form the attachment is expected
                    // to take in the composed message.
                    return out.contains(QByteArray("attached words").toBase64())
                        ? QStringLiteral("attached")
                        : QStringLiteral("left out");
                },
                QStringLiteral("attached"), QStringLiteral("left out"),
                QStringLiteral("MailComposer::compose: attachment"), false, false});

    all.insert(QStringLiteral("unsent analytics"),
               {[shared] { return shared->copies.filePath(QStringLiteral("UnsentAnalytics.xml")); },
                [] {
                    return QByteArray("<UnsentEntries><Visits><Visit Path=\"p\" Action=\"a\" "
                                      "Uid=\"u\" Cdt=\"1\"/></Visits></UnsentEntries>");
                },
                [shared] {
                    // Loads the stored entries from the given file; the one Visit element is
                    // expected to give a count of 1.
                    AnalyticsStorageService store(
                        nullptr, shared->copies.filePath(QStringLiteral("UnsentAnalytics.xml")));
                    return QString::number(store.visits().size());
                },
                QStringLiteral("1"), QStringLiteral("0"),
                QStringLiteral("Unable to open the xml-file"), false, false});

    all.insert(QStringLiteral("help page"),
               {[shared] { return shared->copies.filePath(QStringLiteral("page.html")); },
                [] { return QByteArray("<h1>probe</h1>"); },
                [shared] {
                    // The help folder lies in aside, away from the copies, so only the page passed
                    // by path is read.
                    HtmlService service(nullptr, shared->aside.filePath(QStringLiteral("help")));
                    return service.getHtmlFromFile(
                        shared->copies.filePath(QStringLiteral("page.html")));
                },
                QStringLiteral("<h1>probe</h1>"), QString(),
                QStringLiteral("HtmlService::getHtmlFromFile: cannot read"), false, false});

    all.insert(
        QStringLiteral("settings key file"),
        {[shared] { return shared->copies.filePath(QStringLiteral("settings.key")); },
         [] { return QByteArray("probe passphrase\n"); },
         [shared] {
             // The key file's path is handed over through the environment variable and unset right
             // after, so later rows start without it.
             qputenv(qPrintable(kPassphraseFile),
                     QFile::encodeName(shared->copies.filePath(QStringLiteral("settings.key"))));
             const QString value = SettingsPassphrase::fromEnvironment();
             qunsetenv(qPrintable(kPassphraseFile));
             // A result equal to the default passphrase is reported as "default", so the refused
             // case does not depend on that value.
             return value == SettingsPassphrase::defaultValue() ? QStringLiteral("default") : value;
         },
         QStringLiteral("probe passphrase"), QStringLiteral("default"), QString(), false, false});

    all.insert(QStringLiteral("synchronisation planning"),
               {[] { return userPath(QStringLiteral("ostrel_logFiles/UpdateLog.xml")); },
                [] { return QByteArray("<UpdateLog/>"); },
                [] {
                    // Planned with empty inputs; the plan's log records are listed by file name, a
                    // regular UpdateLog.xml expected as the one entry and a refused one not at
                    // all.
                    const SynchronizePlanning::Plan plan
                        = SynchronizePlanning::plan(kUser, {}, {}, {}, false);
                    QStringList names;
                    for (const UserSetInfo &record : plan.logs)
                        names << record.fileName();
                    return names.join(QLatin1Char(','));
                },
                QStringLiteral("UpdateLog.xml"), QString(),
                QStringLiteral("SynchronizeService::plan: skipped"), true, false});

    return all;
}

// Puts kind under path; a link's target, FIFO or file, lies in aside.
bool place(Kind kind, const QString &path, const QString &aside, const QByteArray &regular)
{
    // The parent folder is made first, since symlink and mkfifo do not create missing folders.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    // Whatever stood at the name is cleared, file or folder, because mkfifo, symlink and mkdir
    // fail when the name is taken.
    QFile::remove(path);
    QDir(path).removeRecursively();
    const QByteArray name = QFile::encodeName(path);
    // The FIFO and regular targets have fixed names in aside, so the row can check the FIFO's type
    // afterwards at aside/target.fifo.
    const QByteArray fifo = QFile::encodeName(aside + QStringLiteral("/target.fifo"));
    const QString target = aside + QStringLiteral("/target.regular");
    switch (kind) {
    case Kind::LinkToFifo:
        // Both the FIFO and the link must succeed; 0600 gives read and write to the owner alone.
        return ::mkfifo(fifo.constData(), 0600) == 0 && ::symlink(fifo.constData(), name) == 0;
    case Kind::Fifo:
        return ::mkfifo(name.constData(), 0600) == 0;
    case Kind::LinkToZero:
        return ::symlink(QFile::encodeName(TestFiles::zeroDevice(aside)).constData(),
                         name.constData())
            == 0;
    case Kind::Folder:
        return QDir().mkdir(path);
    case Kind::LinkToRegular:
        // The target holds the subject's regular bytes, so reading through the link is expected to
        // give whenRegular.
        TestFiles::put(target, regular);
        return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
    }
    // Reached only for a value outside Kind, reported as a failed placement.
    return false;
}

void removeEntry(const QString &path)
{
    // isDir follows links, so the isSymLink test keeps a link to a folder from having its target's
    // contents removed; links and FIFOs are removed by name.
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

// Every reader of the application's folders, and every lister, over each kind of entry that
// may stand under a file's name instead of a regular file: each finishes at once, refuses all
// but a regular file (a link to one is read as before), says so in the log, and writes
// neither through a link nor into what it refused.
class TestRegularFilesOnly : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestLog::initialize();
        // Cleared so no row takes its passphrase from this variable.
        qunsetenv("OSTREL_SETTINGS_PASSPHRASE");
    }

    void init()
    {
        // Each row starts from an empty users folder, so nothing a previous row left, such as
        // kOldList or a replaced copy, can sway the result.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        // The generator folder and outbox are made ahead, so they are present even when the entry
        // under test is refused.
        QDir().mkpath(userPath(QStringLiteral("device_dataFiles/QUILO3/chrono/")) + kGenerator);
        QDir().mkpath(userPath(QStringLiteral("outbox")));
    }

    void readersAndListers_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("kind");
        // The Stage serves only to build the table; the names come from the map's keys, which QMap
        // keeps sorted.
        Stage stage;
        const QStringList names = subjects(stage).keys();
        const std::pair<Kind, const char *> kinds[] = {
            {Kind::LinkToFifo, "link to a FIFO"},
            {Kind::Fifo, "FIFO"},
            {Kind::LinkToZero, "link to /dev/zero"},
            {Kind::Folder, "folder"},
            {Kind::LinkToRegular, "link to a regular file"},
        };
        for (const QString &name : names) {
            for (const auto &[kind, text] : kinds) {
                // One row per subject and kind, tagged "name, kind"; the kind is passed as an int.
                QTest::addRow("%s, %s", qPrintable(name), text) << name << int(kind);
            }
        }
    }

    void readersAndListers()
    {
        QFETCH(QString, subject);
        QFETCH(int, kind);
        const Kind what = Kind(kind);
        Stage stage;
        // The table is built again against this row's own Stage, so captured paths point into
        // fresh temporary folders.
        const Subject s = subjects(stage).value(subject);
        const QString path = s.path();
        // The log is cleared before placing, so a logged line can only come from this row's run.
        TestLog::clear();
        // regular() is called for every kind, but only LinkToRegular writes its bytes.
        QVERIFY(place(what, path, stage.aside.path(), s.regular()));

        QString seen;
        {
            // The run happens while a Watchdog named after the row and given kGuardMs exists; it
            // ends with the braces.
            const Watchdog guard(QTest::currentDataTag(), kGuardMs);
            seen = s.run();
        }
        const bool regular = what == Kind::LinkToRegular;
        // Type and folder contents are taken before removeEntry, since after it nothing stands at
        // path.
        const int type = fileType(path);
        const bool emptyFolder
            = QDir(path)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .isEmpty();
        // Read through regularContents, so a log path that is itself a FIFO or link in the log
        // subjects cannot block this read.
        const QString logText = QString::fromUtf8(regularContents(FileSystem::getLogFilePath()));
        removeEntry(path);

        // A folder with whenFolder set is expected to give that; every other refused kind gives
        // whenRefused.
        if (regular)
            QCOMPARE(seen, s.whenRegular);
        else if (what == Kind::Folder && !s.whenFolder.isNull())
            QCOMPARE(seen, s.whenFolder);
        else
            QCOMPARE(seen, s.whenRefused);
        // A line is expected only for refused entries of subjects with a logged text, and not when
        // a lister meets a folder.
        if (!regular && !s.logged.isEmpty() && !(s.lister && what == Kind::Folder))
            QVERIFY2(logText.contains(s.logged), qPrintable(logText));
        // Nothing written through a link or into what was refused.
        if (what == Kind::LinkToFifo)
            QCOMPARE(fileType(stage.aside.filePath(QStringLiteral("target.fifo"))), int(S_IFIFO));
        // A refused FIFO must still be a FIFO, unless the subject replaces what it refused.
        if (what == Kind::Fifo && !s.replaces)
            QCOMPARE(type, int(S_IFIFO));
        // A folder must still be a folder and still empty, even for a subject that replaces, so
        // nothing was written into it.
        if (what == Kind::Folder) {
            QCOMPARE(type, int(S_IFDIR));
            QVERIFY(emptyFolder);
        }
        // The link itself must remain, so nothing took its place; a subject that replaces is
        // exempt.
        if (!s.replaces && (what == Kind::LinkToZero || what == Kind::LinkToFifo))
            QCOMPARE(type, int(S_IFLNK));
    }
};

// OSTREL_TEST_MAIN supplies main for this test class.
OSTREL_TEST_MAIN(TestRegularFilesOnly)
#include "tst_regularfilesonly.moc"
