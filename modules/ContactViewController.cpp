/*
 * Drives the contact page in two parts: a list of service centres and the collection of device
 * data for a support message. Centres come from the newest list file in the user folder. Unless
 * allowAll is set, only the two configured institutions are kept; the rest are sorted and mirrored
 * into the QML list model, while the display properties read the selected centre, remembered by
 * id. Data collection requests a user set, then chrono files from the generator, saves each
 * arrival to a temp folder and clears its awaited flag; when no flag remains, the keep-awake span
 * ends. A message is written only when permitted, with an acceptable phone number and all three
 * files present within MaxAttachmentSize.
 */
#include "modules/ContactViewController.h"

#include "communication/CommunicationController.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3Server.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/NativeFunctionsWrapperLinux.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "modules/PhoneNumberValidator.h"
#include "modules/SCTranslation.h"
#include "modules/ServiceCenter.h"
#include "modules/XmlServiceCenterSerializer.h"
#include "session/MailService.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QQmlContext>

#include <algorithm>

namespace {

// Subfolders under the user folder: the centre lists, and temp folders for received user sets and
// chrono files.
const QString kContactFolder = QStringLiteral("ostrel_configFiles/contact");
const QString kContactTemp = QStringLiteral("ostrel_configFiles/contact/temp_QUILO3");
const QString kChronoTemp = QStringLiteral("ostrel_configFiles/chrono/temp_QUILO3");
// Returned in place of empty contact fields and missing reachability lines.
const QString kBlank = QStringLiteral(" ");

} // namespace

// With null hooks, the Linux native wrapper is used. The folder chooser and URL opener are stored
// as callables so exportData and openHtmlLink use them rather than Qt directly.
ContactViewController::ContactViewController(QQmlContext *rootContext,
                                             CommunicationController *communication,
                                             MailService *mail, SettingsService *settings,
                                             TranslationService *translation,
                                             std::unique_ptr<INativeFunctionsWrapper> hooks,
                                             QObject *parent)
    : QObject(parent)
    , m_communication(communication)
    , m_mail(mail)
    , m_settings(settings)
    , m_translation(translation)
    , m_hooks(hooks ? std::move(hooks) : std::make_unique<NativeFunctionsWrapperLinux>())
    , m_chooseFolder([](const QString &caption) {
        return QFileDialog::getExistingDirectory(nullptr, caption, QString(),
                                                 QFileDialog::ShowDirsOnly);
    })
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // Without a root context the model is not exposed to QML, but the controller still works.
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("ServiceCenterListModel"), &m_model);
}

ContactViewController::~ContactViewController()
{
    // A request still open when the controller is destroyed ends its keep-awake span here, so
    // start and end stay paired.
    if (m_dataRequested)
        m_hooks->endPreventLock();
    clearCentres();
}

void ContactViewController::clearCentres()
{
    // m_centres owns its elements, so they are deleted before the list is emptied.
    qDeleteAll(m_centres);
    m_centres.clear();
}

// Selected centre and its properties

const ServiceCenter *ContactViewController::selectedCentre() const
{
    if (m_selected.isEmpty())
        return nullptr;
    // Searches from the back, so when ids repeat, the last matching centre is the one returned.
    for (auto it = m_centres.crbegin(); it != m_centres.crend(); ++it) {
        if ((*it)->serviceCenterId == m_selected)
            return *it;
    }
    return nullptr;
}

const SCTranslation *ContactViewController::selectedTranslation() const
{
    const ServiceCenter *centre = selectedCentre();
    // Null when nothing is selected or the centre has no translation for the current language
    // code.
    return centre ? centre->translation(m_translation->currentLanguageCode()) : nullptr;
}

int ContactViewController::selectedServiceCenterIndex() const
{
    if (m_selected.isEmpty())
        return -1;
    // Searches from the front, so with repeated ids the first match gives the index.
    for (int i = 0; i < m_centres.size(); ++i) {
        if (m_centres.at(i)->serviceCenterId == m_selected)
            return i;
    }
    return -1;
}

QString ContactViewController::orBlank(const QString &value) const
{
    return value.isEmpty() ? kBlank : value;
}

QString ContactViewController::centreText(QString ServiceCenter::*field) const
{
    const ServiceCenter *centre = selectedCentre();
    // The pointer to member lets one lookup serve every string field; with no selection the result
    // is empty.
    return centre ? centre->*field : QString();
}

// Generates the plain field getters. Unlike phone, fax, web and email, these return an empty
// string rather than a blank.
#define OSTREL_CENTRE_TEXT(getter, field)                                                          \
    QString ContactViewController::getter() const                                                  \
    {                                                                                              \
        return centreText(&ServiceCenter::field);                                                  \
    }
OSTREL_CENTRE_TEXT(serviceCenterID, serviceCenterId)
OSTREL_CENTRE_TEXT(countryTag, countryTag)
OSTREL_CENTRE_TEXT(city, city)
OSTREL_CENTRE_TEXT(organization, organization)
OSTREL_CENTRE_TEXT(address1, address1)
OSTREL_CENTRE_TEXT(address2, address2)
OSTREL_CENTRE_TEXT(zip, zip)
#undef OSTREL_CENTRE_TEXT

QString ContactViewController::phone() const
{
    return orBlank(centreText(&ServiceCenter::phone));
}

QString ContactViewController::fax() const
{
    return orBlank(centreText(&ServiceCenter::fax));
}

QString ContactViewController::web() const
{
    return orBlank(centreText(&ServiceCenter::web));
}

QString ContactViewController::email() const
{
    return orBlank(centreText(&ServiceCenter::email));
}

QString ContactViewController::country() const
{
    const SCTranslation *translation = selectedTranslation();
    return translation ? translation->country : QString();
}

QString ContactViewController::languages() const
{
    const SCTranslation *translation = selectedTranslation();
    return translation ? translation->languages : QString();
}

QString ContactViewController::reachability(int line, bool hours) const
{
    const SCTranslation *translation = selectedTranslation();
    if (!translation || translation->reachabilities.size() <= line)
        return kBlank;
    const auto &pair = translation->reachabilities.at(line);
    return orBlank(hours ? pair.second : pair.first);
}

QString ContactViewController::reachability1Days() const
{
    return reachability(0, false);
}

QString ContactViewController::reachability1Hours() const
{
    return reachability(0, true);
}

QString ContactViewController::reachability2Days() const
{
    return reachability(1, false);
}

QString ContactViewController::reachability2Hours() const
{
    return reachability(1, true);
}

// The list

void ContactViewController::loadServiceCenters(const QString &userFolder, bool allowAll)
{
    clearCentres();
    const QString file = FileSystem::getLatestServiceCenterFile(userFolder);
    // With no list file the list simply stays empty, and no error is logged.
    if (!file.isEmpty() && !XmlServiceCenterSerializer::parseServiceCenters(file, m_centres)) {
        Logger::error(QStringLiteral("ContactViewController::loadServiceCenters")
                      + QStringLiteral("XmlServiceCenterSerializer::loadServiceCenters failed!"));
    }
    if (allowAll)
        return;
    const QString institution1 = m_settings->getInstitution1();
    const QString institution2 = m_settings->getInstitution2();
    // Walks backwards so takeAt does not shift entries not yet visited. Only centres whose id
    // equals one of the two institution settings survive.
    for (int i = m_centres.size() - 1; i >= 0; --i) {
        const QString id = m_centres.at(i)->serviceCenterId;
        if (id != institution1 && id != institution2)
            delete m_centres.takeAt(i);
    }
}

void ContactViewController::reloadServiceCenters(const QString &userFolder, bool allowAll)
{
    loadServiceCenters(userFolder, allowAll);
    // Passing true selects the default centre from the settings in the rebuilt list.
    rebuild(true);
}

void ContactViewController::rebuild(bool selectDefault)
{
    // Sorting uses the default QLocale, set by TranslationService, so "de_DE" sorts by German
    // country names. The display text below uses currentLanguageCode instead.
    const QString sortLanguage = QLocale().name().left(2);
    if (m_sortKey == QLatin1String("City")) {
        // stable_sort keeps the file order among centres with equal keys. Any key other than
        // "City" sorts by country.
        std::stable_sort(
            m_centres.begin(), m_centres.end(),
            [](const ServiceCenter *a, const ServiceCenter *b) { return a->city < b->city; });
    } else {
        std::stable_sort(m_centres.begin(), m_centres.end(),
                         [&sortLanguage](const ServiceCenter *a, const ServiceCenter *b) {
                             const SCTranslation *ta = a->translation(sortLanguage);
                             const SCTranslation *tb = b->translation(sortLanguage);
                             // If either centre lacks a translation in the sort language, their
                             // country tags are compared instead.
                             if (!ta || !tb)
                                 return a->countryTag < b->countryTag;
                             return ta->country < tb->country;
                         });
    }

    const QString language = m_translation->currentLanguageCode();
    const QString defaultCentre = m_settings->getServiceCenter();
    bool marked = false;
    m_model.clear();
    for (const ServiceCenter *centre : qAsConst(m_centres)) {
        const SCTranslation *translation = centre->translation(language);
        // For example, country "France" and city "Lyon" give "France - Lyon". A centre without a
        // translation gets an empty entry.
        const QString text = translation
            ? QStringLiteral("%1 - %2").arg(translation->country, centre->city)
            : QString();
        // Only the first centre whose id matches the default is marked; the flag keeps later
        // duplicates unmarked.
        const bool isDefault = !marked && centre->serviceCenterId == defaultCentre;
        marked = marked || isDefault;
        m_model.addElement(centre->id(), text, false, QString(), isDefault);
        if (isDefault && selectDefault) {
            m_selected = centre->serviceCenterId;
            emit selectedServiceCenterIndexChanged();
            emit serviceCenterDataChanged();
        }
    }
    // Emitted even when nothing was selected, so views re-read after the model is refilled. The
    // selection survives a re-sort because it is kept as an id.
    emit selectedServiceCenterIndexChanged();
    emit serviceCenterDataChanged();
}

void ContactViewController::languageChanged()
{
    // Rebuilds without re-selecting, so the chosen centre stays selected and only texts and order
    // change.
    rebuild(false);
}

void ContactViewController::setSort(const QString &sortBy)
{
    m_sortKey = sortBy;
    // Remembered so applyRestoreValues can bring the sort key back after the page is rebuilt.
    m_restoreValues.insert(QStringLiteral("sortBy"), sortBy);
    rebuild(false);
}

int ContactViewController::getIndexForDefaultServiceCenter() const
{
    const QString defaultCentre = m_settings->getServiceCenter();
    // The index refers to the current sorted order, and -1 means the default is not in the list.
    for (int i = 0; i < m_centres.size(); ++i) {
        if (m_centres.at(i)->serviceCenterId == defaultCentre)
            return i;
    }
    return -1;
}

void ContactViewController::setDefaultServiceCenter(const QString &serviceCenterId)
{
    const ServiceCenter *centre = ServiceCenter::findById(serviceCenterId);
    // An unknown id leaves the setting and the list unchanged.
    if (!centre)
        return;
    m_settings->setServiceCenter(centre->serviceCenterId);
    rebuild(false);
}

void ContactViewController::setSelectedServiceCenterIndex(qint32 &v)
{
    // An out-of-range index leaves the selection as it was.
    if (v < 0 || v >= m_centres.size())
        return;
    m_selected = m_centres.at(v)->serviceCenterId;
    emit selectedServiceCenterIndexChanged();
    emit serviceCenterDataChanged();
}

void ContactViewController::onServiceCenterFileReceived(const FileTransfer &record,
                                                        const QString &userFolder, bool allowAll)
{
    // Without a user folder there is nowhere to store the list, so the file is dropped.
    if (userFolder.isEmpty())
        return;
    const QString origin = QStringLiteral("ContactViewController::onServiceCenterFileReceived");
    // The newest name wins the next loading: only a readable list may take its place.
    if (!FileSystem::isBareFileName(record.Filename)
        || !record.Filename.endsWith(QLatin1String(".xml"))) {
        Logger::error(origin + QStringLiteral(": refused file name <%1>").arg(record.Filename));
        return;
    }
    // An empty path or an existing file drops the transfer, so a stored list is never overwritten.
    const QString path = FileSystem::filePathIn(
        FileSystem::getUserFolderPath(userFolder, kContactFolder), record.Filename);
    if (path.isEmpty() || QFileInfo::exists(path))
        return;

    // Checked in memory: no copy of the list is left behind whenever the program ends.
    QBuffer received;
    received.setData(record.Data);
    QList<ServiceCenter *> checked;
    const bool readable = received.open(QIODevice::ReadOnly | QIODevice::Text)
        && XmlServiceCenterSerializer::parseServiceCenters(received, checked);
    // The parsed centres were needed only to prove the list readable, so they are freed at once.
    qDeleteAll(checked);
    if (!readable) {
        Logger::error(origin
                      + QStringLiteral(": unreadable list %1 not stored").arg(record.Filename));
        return;
    }
    // If the save fails, no reload happens and the current list stays shown.
    if (!FileSystem::saveByteArrayToFile(path, record.Data))
        return;
    reloadServiceCenters(userFolder, allowAll);
}

// Fetching the generator's data

void ContactViewController::setDataRequested(bool requested)
{
    // Returns early when nothing changes, so each start of the keep-awake span has exactly one
    // end.
    if (m_dataRequested == requested)
        return;
    m_dataRequested = requested;
    // One keep-awake span per request, however many steps it takes.
    if (requested)
        m_hooks->startPreventLock();
    else
        m_hooks->endPreventLock();
    emit dataRequestedChanged();
}

bool ContactViewController::mayWriteMessage(const char *origin) const
{
    // With no permission callback set, writing is refused.
    if (m_mayWriteMessage && m_mayWriteMessage())
        return true;
    Logger::error(QStringLiteral("ContactViewController::") + QLatin1String(origin)
                  + QStringLiteral(": the user may not send contact messages with device data"));
    return false;
}

bool ContactViewController::getQuilo3Data()
{
    if (!mayWriteMessage("getQuilo3Data"))
        return false;
    // All three slots are marked and their paths cleared first, so a later message cannot attach
    // files from an earlier collection. Only the user set is requested here; onUserSetReceived
    // requests the chrono files once it arrives.
    m_userSetAwaited = m_chronoFlexAwaited = m_chronoFixAwaited = true;
    m_userSetPath.clear();
    m_chronoFlexPath.clear();
    m_chronoFixPath.clear();
    emit userSetAwaitedChanged();
    emit chronoFlexAwaitedChanged();
    emit chronoFixAwaitedChanged();
    setDataRequested(true);
    return requestUserSet();
}

bool ContactViewController::getQuilo3UserSet()
{
    if (!mayWriteMessage("getQuilo3UserSet"))
        return false;
    return requestUserSet();
}

bool ContactViewController::getQuilo3Chrono()
{
    if (!mayWriteMessage("getQuilo3Chrono"))
        return false;
    return requestChrono();
}

// Used alone, it leaves any chrono paths already collected in place.
bool ContactViewController::requestUserSet()
{
    m_userSetAwaited = true;
    emit userSetAwaitedChanged();
    setDataRequested(true);
    if (m_communication->quilo3Server()->requestUserSet())
        return true;
    // Nothing will answer a request that never went out.
    generatorLost();
    return false;
}

bool ContactViewController::requestChrono()
{
    // Clears only the chrono paths, so a user set collected just before stays attached.
    m_chronoFlexAwaited = m_chronoFixAwaited = true;
    m_chronoFlexPath.clear();
    m_chronoFixPath.clear();
    emit chronoFlexAwaitedChanged();
    emit chronoFixAwaitedChanged();
    setDataRequested(true);
    if (m_communication->quilo3Server()->requestChronoListOrFiles())
        return true;
    generatorLost();
    return false;
}

QString ContactViewController::receivedPath(const FileTransfer &record, const QString &userFolder,
                                            const QString &subFolder) const
{
    // Only a bare file name is accepted, so a name carrying folders cannot place a file outside
    // the temp folder.
    if (!FileSystem::isBareFileName(record.Filename)) {
        Logger::error(QStringLiteral("ContactViewController::saveReceived")
                      + QStringLiteral(": refused file name <%1>").arg(record.Filename));
        return QString();
    }
    const QString folder = FileSystem::getUserFolderPath(userFolder, subFolder);
    if (folder.isEmpty())
        return QString();
    return FileSystem::filePathIn(folder, record.Filename);
}

bool ContactViewController::takeAwaited(bool &awaited, QString &path, const FileTransfer &record,
                                        const QString &userFolder, const QString &subFolder)
{
    // A file that arrives unrequested, or after its slot was filled, is ignored; the caller then
    // emits nothing.
    if (!awaited)
        return false;
    const QString target = receivedPath(record, userFolder, subFolder);
    // A file of a name another slot has collected would overwrite that one on disk, and the
    // message would carry one attachment less.
    for (const QString *other : {&m_userSetPath, &m_chronoFlexPath, &m_chronoFixPath}) {
        // Compares against the other two slots only, so the same slot receiving the same name
        // again is not refused by this check.
        if (other != &path && !target.isEmpty() && *other == target) {
            Logger::error(QStringLiteral("ContactViewController::saveReceived")
                          + QStringLiteral(": a file named <%1> was already collected; the "
                                           "second one is refused")
                                .arg(record.Filename));
            return false;
        }
    }
    // A file that did not reach the disk (the writer has said why) ends the request: waiting
    // on would wait for a file that has already come.
    if (!target.isEmpty() && !FileSystem::saveByteArrayToFile(target, record.Data)) {
        // Cancels the whole collection and emits dataRequestFailed.
        downloadFailed();
        return false;
    }
    path = target;
    awaited = false;
    return true;
}

void ContactViewController::onUserSetReceived(const FileTransfer &record, const QString &userFolder)
{
    if (!takeAwaited(m_userSetAwaited, m_userSetPath, record, userFolder, kContactTemp))
        return;
    emit userSetAwaitedChanged();
    // The user set comes first; its arrival starts the chrono request, which clears the chrono
    // paths.
    requestChrono();
}

void ContactViewController::onChronoFixReceived(const FileTransfer &record,
                                                const QString &userFolder)
{
    if (!takeAwaited(m_chronoFixAwaited, m_chronoFixPath, record, userFolder, kChronoTemp))
        return;
    emit chronoFixAwaitedChanged();
    // The span ends only when all three slots are filled.
    chronoFileArrived();
}

void ContactViewController::onChronoFlexReceived(const FileTransfer &record,
                                                 const QString &userFolder)
{
    if (!takeAwaited(m_chronoFlexAwaited, m_chronoFlexPath, record, userFolder, kChronoTemp))
        return;
    emit chronoFlexAwaitedChanged();
    chronoFileArrived();
}

void ContactViewController::chronoFileArrived()
{
    // For example, after getQuilo3Chrono alone with the user set still awaited, the span stays
    // open.
    if (!m_userSetAwaited && !m_chronoFlexAwaited && !m_chronoFixAwaited)
        setDataRequested(false);
}

void ContactViewController::cancelDataRequest()
{
    // Must run before the flags are cleared, because it reads them to choose which downloads to
    // abandon.
    abandonAwaitedDownloads();
    m_userSetPath.clear();
    m_chronoFlexPath.clear();
    m_chronoFixPath.clear();
    endDataRequest();
}

void ContactViewController::downloadFailed()
{
    cancelDataRequest();
    emit dataRequestFailed();
}

void ContactViewController::generatorLost()
{
    // With nothing pending, a lost generator leaves collected files in place and emits no signal.
    if (!m_userSetAwaited && !m_chronoFlexAwaited && !m_chronoFixAwaited)
        return;
    cancelDataRequest();
    emit dataRequestAborted();
}

void ContactViewController::abandonAwaitedDownloads()
{
    QList<int> fileTypes;
    if (m_userSetAwaited)
        fileTypes << Protocol::USERSET;
    // Any pending chrono slot abandons all three chrono file types, including the zip form.
    if (m_chronoFlexAwaited || m_chronoFixAwaited)
        fileTypes << Protocol::FILE_CHRONOFLEXZIP << Protocol::FILE_CHRONOFLEX
                  << Protocol::FILE_CHRONOFIX;
    // The communication controller and its server are checked, because this path also runs from
    // the destructor's cleanup and logout.
    if (!fileTypes.isEmpty() && m_communication && m_communication->quilo3Server())
        m_communication->quilo3Server()->abandonDownloads(fileTypes);
}

void ContactViewController::endDataRequest()
{
    // Unlike cancelDataRequest, this keeps the collected paths, so the files can still be
    // attached.
    m_userSetAwaited = m_chronoFlexAwaited = m_chronoFixAwaited = false;
    emit userSetAwaitedChanged();
    emit chronoFlexAwaitedChanged();
    emit chronoFixAwaitedChanged();
    setDataRequested(false);
}

// The message

qint64 ContactViewController::attachmentSize() const
{
    qint64 total = 0;
    for (const QString &path : {m_userSetPath, m_chronoFlexPath, m_chronoFixPath}) {
        const QFileInfo info(path);
        // Missing or empty paths add nothing. For example, files of 10 and 20 bytes with one path
        // missing total 30.
        if (!path.isEmpty() && info.isFile())
            total += info.size();
    }
    return total;
}

bool ContactViewController::isMailTooBig() const
{
    // Strictly greater, so attachments of exactly MaxAttachmentSize bytes pass.
    return attachmentSize() > MaxAttachmentSize;
}

int ContactViewController::sendSupportEmail(const QString &hospital, const QString &senderName,
                                            const QString &senderPhone, const QString &subject,
                                            const QString &problemDescription)
{
    return writeToDestination(false, hospital, senderName, senderPhone, subject,
                              problemDescription);
}

int ContactViewController::writeToOutbox(const QString &hospital, const QString &senderName,
                                         const QString &senderPhone, const QString &subject,
                                         const QString &problemDescription)
{
    return writeToDestination(true, hospital, senderName, senderPhone, subject, problemDescription);
}

int ContactViewController::writeToDestination(bool outboxOnly, const QString &hospital,
                                              const QString &senderName, const QString &senderPhone,
                                              const QString &subject,
                                              const QString &problemDescription)
{
    const QString origin = QStringLiteral("ContactViewController::writeToDestination");
    // Every refusal returns whatever the mail service reports for it, the same as a refused send.
    if (!mayWriteMessage("writeToDestination"))
        return m_mail->reportRefusal();
    // The form lets only such numbers through; a caller that bypasses it is refused here.
    if (!PhoneNumberValidator::isAcceptable(senderPhone)) {
        Logger::error(origin
                      + QStringLiteral(": the phone number of %1 characters is not digits in "
                                       "groups of single blanks with an optional leading plus, "
                                       "at most %2 characters")
                            .arg(senderPhone.size())
                            .arg(PhoneNumberValidator::MaxLength));
        return m_mail->reportRefusal();
    }
    const ServiceCenter *centre = selectedCentre();
    // The centre's own value: the display property is a blank when it is empty.
    const QString address = centre ? centre->email : QString();
    const QString tag = centre ? centre->countryTag : QString();
    // All three files are required; a message is never written with only some of them.
    const bool filesExist = FileSystem::fileExists(m_userSetPath)
        && FileSystem::fileExists(m_chronoFlexPath) && FileSystem::fileExists(m_chronoFixPath);
    if (!filesExist || address.isEmpty()) {
        Logger::error(origin
                      + QStringLiteral(": One of these files does not exist: "
                                       "UserSetFullPathname=%1, ChronoFlexFullPathname=%2, "
                                       "ChronoFixFullPathname=%3, or email empty")
                            .arg(m_userSetPath, m_chronoFlexPath, m_chronoFixPath));
        return m_mail->reportRefusal();
    }
    // Checked last, after the files are known to exist.
    if (isMailTooBig()) {
        Logger::error(origin
                      + QStringLiteral(": attachments of %1 bytes exceed the limit of %2 bytes")
                            .arg(attachmentSize())
                            .arg(MaxAttachmentSize));
        return m_mail->reportRefusal();
    }
    // The subject gets the centre's tag, so tag "DE" with subject "Pump" becomes "[Contact DE]
    // Pump".
    return m_mail->writeContactMessage(
        outboxOnly, m_communication->quilo3Server()->deviceData().serialNumber, address, hospital,
        senderName, senderPhone, QStringLiteral("[Contact ") + tag + QStringLiteral("] ") + subject,
        problemDescription, m_userSetPath, m_chronoFlexPath, m_chronoFixPath);
}

void ContactViewController::exportData()
{
    // Export is refused while any file is still awaited.
    if (m_userSetAwaited || m_chronoFlexAwaited || m_chronoFixAwaited)
        return;
    const QString folder = m_chooseFolder(QStringLiteral("Select export folder"));
    if (folder.isEmpty())
        return;
    // Each collected file is copied under its own file name into the chosen folder.
    for (const QString &path : {m_userSetPath, m_chronoFixPath, m_chronoFlexPath}) {
        if (!path.isEmpty())
            FileSystem::copyFile(path, FileSystem::filePathIn(folder, QFileInfo(path).fileName()));
    }
}

void ContactViewController::openHtmlLink()
{
    const ServiceCenter *centre = selectedCentre();
    if (!centre || centre->web.isEmpty()) {
        Logger::error(QStringLiteral("ContactViewController::openHtmlLink")
                      + QStringLiteral(": the service centre has no web address"));
        return;
    }
    m_openUrl(QUrl(QStringLiteral("http://") + centre->web));
}

void ContactViewController::openMailAdress()
{
    const ServiceCenter *centre = selectedCentre();
    if (!centre || centre->email.isEmpty()) {
        Logger::error(QStringLiteral("ContactViewController::openMailAdress")
                      + QStringLiteral(": the service centre has no e-mail address"));
        return;
    }
    m_mail->sendEMail(centre->email);
}

// Page state

void ContactViewController::setRestoreValue(const QString &key, const QVariant &value)
{
    m_restoreValues.insert(key, value);
}

void ContactViewController::applyRestoreValues()
{
    const auto sortBy = m_restoreValues.constFind(QStringLiteral("sortBy"));
    // Only the key is restored here, with no rebuild; the rebuild follows through the page's own
    // calls.
    if (sortBy != m_restoreValues.constEnd())
        m_sortKey = sortBy->toString();
    emit restoreValues(m_restoreValues);
    // Cleared after emitting, so each set of stored values is delivered once.
    m_restoreValues.clear();
}

void ContactViewController::setShowMailPage(bool showMailPage)
{
    // No signal is emitted when the value does not change.
    if (m_showMailPage == showMailPage)
        return;
    m_showMailPage = showMailPage;
    emit showMailPageChanged(showMailPage);
}

void ContactViewController::userHasLoggedOut(bool restore)
{
    // A restoring logout keeps the collected paths and the list; a full logout cancels, clears the
    // paths and empties the model.
    if (restore) {
        endDataRequest();
        return;
    }
    cancelDataRequest();
    m_model.clear();
}
