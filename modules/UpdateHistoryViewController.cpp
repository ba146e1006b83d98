/*
 * Keeps the update history of the logged-in user. Entries live in m_entries as owned UpdateRequest
 * objects, are read from and written to the user's update log through XmlUpdateLogSerializer, and
 * are mirrored into the list model that QML reads. Each change to m_entries is followed by
 * refreshModel, and the model is emptied before any entry it points at is destroyed. New entries
 * take the device data captured when a device-software upload began, or else the latest data the
 * generator sent. loadUpdateHistory must set a user folder before a save can find a path.
 */
#include "modules/UpdateHistoryViewController.h"

#include "communication/CommunicationController.h"
#include "communication/ProtocolTypes.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "modules/UpdateRequest.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QTextStream>

#include <algorithm>

namespace {

// Zero-padded with the largest unit first, so comparing two such strings as text orders them by
// time: month 09 sorts before 10 as text too.
const QString kDateFormat = QStringLiteral("yyyy.MM.dd hh:mm");

QString statusText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

UpdateHistoryViewController::UpdateHistoryViewController(QQmlContext *rootContext,
                                                         CommunicationController *communication,
                                                         TranslationService *translation,
                                                         QObject *parent)
    : QObject(parent)
    , m_communication(communication)
    , m_translation(translation)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    // With no QML context the model still exists and is reachable through model().
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("UpdateHistoryList"), &m_model);
    // Without a communication controller no snapshot is ever taken, and new entries then carry
    // default device data.
    if (m_communication) {
        connect(m_communication->quilo3Server(), &Quilo3Server::fileUploadTypeChanged, this,
                &UpdateHistoryViewController::onUploadTypeChanged);
    }
}

UpdateHistoryViewController::~UpdateHistoryViewController()
{
    // Drops the model's pointers while the entries they point at still exist.
    m_model.clear();
}

void UpdateHistoryViewController::onUploadTypeChanged(int type)
{
    // Only device-software uploads take a snapshot; other upload types leave the last one in
    // place.
    if (type == Protocol::FILE_DEVICESOFTWARE)
        m_deviceAtUploadStart = m_communication->quilo3Server()->lastReceivedDeviceData();
}

QString UpdateHistoryViewController::versionFromName(const QString &esbFile)
{
    // Names shorter than 27 characters come back whole. Longer ones give the five characters from
    // index 21 with underscores turned into dots, so characters reading 01_02 there yield 01.02.
    if (esbFile.size() < 27)
        return esbFile;
    return esbFile.mid(21, 5).replace(QLatin1Char('_'), QLatin1Char('.'));
}

void UpdateHistoryViewController::createUpdateLogEntry(const QString &esbFile, bool updateStatus,
                                                       bool transferstatus)
{
    Quilo3Server::DeviceData device;
    // A snapshot from the upload start wins over the generator's current data.
    if (m_deviceAtUploadStart)
        device = *m_deviceAtUploadStart;
    else if (m_communication)
        device = m_communication->quilo3Server()->lastReceivedDeviceData();

    // At MaxEntries (100) the oldest goes first, so after the push the history still holds at most
    // 100 entries.
    if (int(m_entries.size()) >= MaxEntries)
        dropEarliest();

    // The new entry takes its id from the process-wide counter. Date and statuses are built here,
    // and every text from outside goes through xmlSafe.
    auto request = std::make_unique<UpdateRequest>();
    request->transferStatus = statusText(transferstatus);
    request->date = m_clock().toString(kDateFormat);
    request->oldVersion = XmlUpdateLogSerializer::xmlSafe(device.softwareVersion);
    request->newVersion = XmlUpdateLogSerializer::xmlSafe(versionFromName(esbFile));
    request->updateStatus = statusText(updateStatus);
    request->serialNumber = XmlUpdateLogSerializer::xmlSafe(device.serialNumber);
    request->type = XmlUpdateLogSerializer::xmlSafe(device.type);
    m_entries.push_back(std::move(request));
    // Saved before the model is rebuilt; a failed save is only logged and the entry stays in
    // memory.
    saveUpdateHistory();
    refreshModel();
}

void UpdateHistoryViewController::dropEarliest()
{
    auto earliest = m_entries.end();
    QDateTime earliestDate;
    // Traced: A valid, B unreadable, C valid and earlier than A. A is taken first, B replaces it,
    // and C does not, since an unreadable date stays chosen once held; among several unreadable
    // dates the first wins.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const QDateTime date = QDateTime::fromString((*it)->date, kDateFormat);
        // An unreadable date counts as the earliest of all: such an entry is the one to go.
        if (earliest == m_entries.end() || (!date.isValid() && earliestDate.isValid())
            || (date.isValid() && earliestDate.isValid() && date < earliestDate)) {
            earliest = it;
            earliestDate = date;
        }
    }
    // Nothing is found only when there are no entries at all.
    if (earliest == m_entries.end())
        return;
    // The model points at the entry; it is refreshed before anyone reads it again.
    m_model.clear();
    m_entries.erase(earliest);
}

void UpdateHistoryViewController::setUpdateStatusRole(const QString &updateRequestId,
                                                      bool updateStatus)
{
    // Looked up in the process-wide registry of UpdateRequest objects, not in m_entries; find has
    // already warned about an unknown id.
    UpdateRequest *request = UpdateRequest::find(updateRequestId);
    if (!request)
        return;
    request->updateStatus = statusText(updateStatus);
    saveUpdateHistory();
    refreshModel();
}

void UpdateHistoryViewController::sortBy(QString UpdateRequest::*first)
{
    // Descending: a comes first when its field compares greater, ties go to the greater date text,
    // and stable_sort keeps entries equal in both in their order. Only the model is rebuilt; the
    // file is not rewritten.
    std::stable_sort(m_entries.begin(), m_entries.end(), [first](const auto &a, const auto &b) {
        const int byFirst = QString::compare((*a).*first, (*b).*first);
        if (byFirst != 0)
            return byFirst > 0;
        return QString::compare(a->date, b->date) > 0;
    });
    refreshModel();
}

void UpdateHistoryViewController::sortByDatum()
{
    // The tie-break compares date again, so this is a plain newest-first sort.
    sortBy(&UpdateRequest::date);
}

void UpdateHistoryViewController::sortByDevice()
{
    sortBy(&UpdateRequest::serialNumber);
}

void UpdateHistoryViewController::sortByVersion()
{
    sortBy(&UpdateRequest::oldVersion);
}

void UpdateHistoryViewController::sortByTransfer()
{
    sortBy(&UpdateRequest::transferStatus);
}

void UpdateHistoryViewController::loadUpdateHistory(const QString &userFolder)
{
    m_userFolder = userFolder;
    // The model is cleared before the entries it points at are destroyed.
    m_model.clear();
    m_entries.clear();
    // Without a user folder there is no history to read.
    const QString path
        = m_userFolder.isEmpty() ? QString() : FileSystem::getUpdateLogPath(m_userFolder);
    // A user who has sent no update yet has no history file: that is an empty history, not a
    // fault. A link left dangling there still goes to the reader, which refuses it.
    const bool noHistoryYet
        = !path.isEmpty() && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    // Traced: no folder gives an empty path and no read. A folder without a log gives an empty
    // history. An existing log, or a dangling link, goes to the parser.
    if (!path.isEmpty() && !noHistoryYet) {
        QFile file(path);
        // The parser fills m_entries; a failure is only logged, and the model shows whatever
        // m_entries then holds.
        if (!XmlUpdateLogSerializer().parseUpdateRequests(file, m_entries)) {
            Logger::error(QStringLiteral("UpdateHistoryViewController::loadUpdateHistory")
                          + QStringLiteral(": failed!"));
        }
    }
    refreshModel();
}

void UpdateHistoryViewController::saveUpdateHistory()
{
    const QString path
        = m_userFolder.isEmpty() ? QString() : FileSystem::getUpdateLogPath(m_userFolder);
    // Without a folder, as after logout, nothing is written and the message carries an empty path.
    if (path.isEmpty()) {
        Logger::error(QStringLiteral("UpdateHistoryViewController::saveUpdateHistory")
                      + QStringLiteral("Could not open UpdateLog file for writing: %1").arg(path));
        return;
    }
    QDomDocument document;
    XmlUpdateLogSerializer().writeUpdateRequests(document, m_entries, m_userFolder);
    QByteArray bytes;
    QTextStream stream(&bytes, QIODevice::WriteOnly);
    stream.setCodec("UTF-8");
    // Indented four spaces per level and encoded as UTF-8 before it reaches the file.
    document.save(stream, 4);
    stream.flush();
    // The shared save writes it aside, owner-only, and renames it over the old file only
    // when every byte was written.
    if (!FileSystem::saveByteArrayToFile(path, bytes)) {
        Logger::error(QStringLiteral("UpdateHistoryViewController::saveUpdateHistory")
                      + QStringLiteral("Could not write UpdateLog file: %1").arg(path));
    }
}

void UpdateHistoryViewController::refreshModel()
{
    // Rebuilt from scratch so the rows follow the current order of m_entries.
    m_model.clear();
    for (const auto &entry : m_entries)
        m_model.append(entry.get());
}

void UpdateHistoryViewController::userHasLoggedOut()
{
    // The entries stay in memory until the next load; a save before then finds no folder and only
    // logs.
    m_userFolder.clear();
    m_model.clear();
}
