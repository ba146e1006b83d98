/*
 * Simulates the server peer. Construction loads users from server/users.ini and builds a demo
 * token validator from their names. It installs handlers for GetRequest, login, logout and
 * file-transfer records, while configurePeer makes device software the only content served in
 * chunks. GetRequests are answered from the data folder with the authorization matrix, update
 * information, timestamped name lists or whole files. Logins take their user name from the
 * validator and look it up among the known users. Puts of user sets, logs and contact messages are
 * stored, announced through fileStored and acknowledged unless a fault setting withholds the
 * acknowledgement.
 */
#include "tools/sim/ServerSim.h"

#include <algorithm>

#include "communication/AuthorizationMatrix.h"
#include "communication/FileTransfer.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/UpdateInfoReply.h"
#include "communication/UserLoginReply.h"
#include "communication/UserLoginRequest.h"
#include "core/FileSystem.h"
#include "tools/sim/DemoAccessTokenValidator.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

const QStringList kUserSetFilters{QStringLiteral("*.xml")};
const QStringList kDescriptionFilters{QStringLiteral("*.esb")};

// Role keys in role order; the role's value is its index.
const char *const kRoleKeys[] = {
    "NO_ROLE",
    "SALES_MARKETING_KELVRO",
    "CUSTOMER_SUPPORT_KELVRO",
    "ADMIN",
    "PRODUCTION_QW",
    "SALES_MARKETING_DEALER",
    "SERVICE_DEALER",
    "SALES_MARKETING_PREMIUM_DEALER",
    "SERVICE_PREMIUM_DEALER",
    "MEDIC_NURSE",
    "HOSPITAL_TECHNICIAN",
    "EMERGENCY_CONTACT",
};

// Selector 1 names the downloads area and 2 the templates area; any other selector gives an empty
// area, and the request gets only a note.
QString userSetArea(int selector)
{
    switch (selector) {
    case 1:
        return QLatin1String(SimDataFolder::ServerDownloads);
    case 2:
        return QLatin1String(SimDataFolder::ServerTemplates);
    default:
        return QString();
    }
}

} // namespace

ServerSim::ServerSim(const SimDataFolder &data, RecordLog *log, QObject *parent)
    : SimPeer(QStringLiteral("server"), data, log, parent)
{
    loadUsers();
    QStringList names;
    // The validator's fallback names are those known at construction; users added later through
    // addUsers are not among them.
    for (const User &user : qAsConst(m_users))
        names.append(user.userName);
    // Can be replaced through setAccessTokenValidator.
    m_validator = std::make_unique<DemoAccessTokenValidator>(names);

    m_peer.setProtocolVersion(ProtocolVersion);
    m_peer.setDownloadChunkSize(DownloadChunkSize);
    m_peer.setFallbackHandler(Protocol::GET_REQUEST,
                              [this](const QByteArray &record) { return onGetRequest(record); });
    m_peer.setFallbackHandler(Protocol::USER_LOGIN_REQUEST,
                              [this](const QByteArray &record) { return onLogin(record); });
    m_peer.setFallbackHandler(Protocol::USER_LOGOUT_REQUEST,
                              [this](const QByteArray &record) { return onLogout(record); });
    m_peer.setFallbackHandler(Protocol::FILE_TRANSFER,
                              [this](const QByteArray &record) { return onFileTransfer(record); });
    connect(&m_peer, &TestPeer::downloadRefused, this, [this](const QString &name) {
        note(QStringLiteral("refused download name \"%1\"").arg(name));
    });
    applyFaults();
}

ServerSim::~ServerSim() = default;

void ServerSim::addUsers(const QVector<User> &users)
{
    for (const User &user : users) {
        // Names match case-insensitively; a match is replaced as a whole, including the spelling
        // of its name.
        auto known = std::find_if(m_users.begin(), m_users.end(), [&user](const User &other) {
            return other.userName.compare(user.userName, Qt::CaseInsensitive) == 0;
        });
        if (known != m_users.end())
            *known = user;
        else
            m_users.append(user);
    }
}

void ServerSim::setAccessTokenValidator(std::unique_ptr<AccessTokenValidator> validator)
{
    m_validator = std::move(validator);
}

// A numeric text is returned as that number; otherwise the result is the key's index in kRoleKeys,
// so "ADMIN" gives 3, and unknown or empty text gives -1.
int ServerSim::roleFromText(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber)
        return number;
    for (int role = 0; role < int(std::size(kRoleKeys)); ++role) {
        if (text == QLatin1String(kRoleKeys[role]))
            return role;
    }
    return -1;
}

void ServerSim::configurePeer()
{
    // Only the device-software container travels in chunks; a user-set request with
    // Selector 2 asks for a template and is answered whole.
    m_peer.setServeFolder(Protocol::GET_FIRMWARE_FILE,
                          data().folder(QLatin1String(SimDataFolder::ServerFirmware)));
}

void ServerSim::loadUsers()
{
    QSettings file(data().root() + QStringLiteral("/server/users.ini"), QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    // qMax keeps the default role at 0 or more when DefaultRole is not recognized; without the
    // key, MEDIC_NURSE gives role 9.
    m_defaultRole = qMax(
        0,
        roleFromText(
            file.value(QStringLiteral("DefaultRole"), QStringLiteral("MEDIC_NURSE")).toString()));
    // Each child group is one user; groups without a UserName are skipped, and an unrecognized
    // Role becomes -1.
    for (const QString &group : file.childGroups()) {
        file.beginGroup(group);
        User user;
        user.userName = file.value(QStringLiteral("UserName")).toString();
        user.role = roleFromText(file.value(QStringLiteral("Role")).toString());
        user.firstName = file.value(QStringLiteral("FirstName")).toString();
        user.lastName = file.value(QStringLiteral("LastName")).toString();
        user.company = file.value(QStringLiteral("Company")).toString();
        user.institution1 = file.value(QStringLiteral("Institution1")).toString();
        user.institution2 = file.value(QStringLiteral("Institution2")).toString();
        file.endGroup();
        if (!user.userName.isEmpty())
            m_users.append(user);
    }
    // With no usable user in the file, one administrator is added so that a known account exists.
    if (m_users.isEmpty()) {
        User admin;
        admin.userName = QStringLiteral("demo.admin@example.org");
        admin.role = roleFromText(QStringLiteral("ADMIN"));
        admin.firstName = QStringLiteral("Ada");
        admin.lastName = QStringLiteral("Demo");
        admin.company = QStringLiteral("Ostrel Demo Clinic");
        admin.institution1 = QStringLiteral("Germany_01");
        m_users.append(admin);
    }
}

QList<QByteArray> ServerSim::onGetRequest(const QByteArray &record)
{
    const GetRequest request(record);
    // A muted type and selector pair gets no answer at all, before any dispatch.
    if (faults().isMuted(request.GetRequestType, request.Selector)) {
        note(QStringLiteral("muted GetRequestType %1 with Selector %2")
                 .arg(request.GetRequestType)
                 .arg(request.Selector));
        return {};
    }
    switch (request.GetRequestType) {
    case Protocol::GET_ON_CONNECT:
        return {authorizationMatrix()};
    case Protocol::GET_UPDATEINFO:
        return {updateInfo()};
    case Protocol::GET_USERSET_LIST: {
        const QString area = userSetArea(request.Selector);
        if (area.isEmpty())
            break;
        return {list(Protocol::LIST_USERSETS, request.Selector, area, kUserSetFilters)};
    }
    case Protocol::GET_USERSET: {
        const QString area = userSetArea(request.Selector);
        if (area.isEmpty())
            break;
        const QByteArray answer
            = wholeFile(Protocol::USERSET, request.Selector, area, request.AdditionalInfo);
        return answer.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{answer};
    }
    case Protocol::GET_INSTRUMENTCATALOG: {
        const QByteArray answer = latestWholeFile(Protocol::FILE_INSTRUMENTCATALOG,
                                                  QLatin1String(SimDataFolder::ServerCatalog),
                                                  {QStringLiteral("*.ini")});
        return answer.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{answer};
    }
    case Protocol::GET_SERVICECENTER: {
        const QByteArray answer = latestWholeFile(
            Protocol::FILE_SERVICECENTER, QLatin1String(SimDataFolder::ServerServiceCenters),
            {QStringLiteral("*.xml")});
        return answer.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{answer};
    }
    case Protocol::GET_FIRMWARE_LIST:
        // Firmware descriptions ("*.esb") are listed with selector 0.
        return {list(Protocol::LIST_FIRMWARE, 0, QLatin1String(SimDataFolder::ServerFirmware),
                     kDescriptionFilters)};
    case Protocol::GET_FIRMWARE_FILE: {
        // Only Selector 1 asks for a whole description file here; other selectors get only a note.
        if (request.Selector != 1)
            break;
        const QByteArray answer
            = wholeFile(Protocol::FILE_FIRMWAREINFO, 0,
                        QLatin1String(SimDataFolder::ServerFirmware), request.AdditionalInfo);
        return answer.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{answer};
    }
    default:
        break;
    }
    note(QStringLiteral("no answer to GetRequestType %1 with Selector %2")
             .arg(request.GetRequestType)
             .arg(request.Selector));
    return {};
}

QByteArray ServerSim::authorizationMatrix()
{
    AuthorizationMatrix matrix;
    QFile file(data().root() + QStringLiteral("/server/AuthorizationMatrix"));
    // A missing or unparsable matrix file is replaced by one that allows everything.
    if (!file.open(QIODevice::ReadOnly) || !matrix.fromByteArray(file.readAll())) {
        note(QStringLiteral("no readable server/AuthorizationMatrix: granting everything"));
        matrix = AuthorizationMatrix();
        matrix.allowAll();
    }
    // The header fields are set after loading and override whatever the file held.
    matrix.ProtocolVersion = ProtocolVersion;
    matrix.MessageId = nextMessageId();
    matrix.IsAck = false;
    return matrix.toByteArray();
}

QByteArray ServerSim::updateInfo()
{
    QSettings file(data().root() + QStringLiteral("/server/updateinfo.ini"), QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    // Missing keys become empty text, and UpdateTyp defaults to 2.
    const auto text = [&file](const char *key) {
        return file.value(QLatin1String(key), QStringLiteral("")).toString();
    };
    UpdateInfoReply reply;
    reply.MessageId = nextMessageId();
    reply.LeadingText = text("LeadingText");
    reply.HeadlineDE = text("HeadlineDE");
    reply.TextDE = text("TextDE");
    reply.LinkiOSDE = text("LinkiOSDE");
    reply.LinkTextiOSDE = text("LinkTextiOSDE");
    reply.LinkWindowsDE = text("LinkWindowsDE");
    reply.LinkTextWindowsDE = text("LinkTextWindowsDE");
    reply.HeadlineEN = text("HeadlineEN");
    reply.TextEN = text("TextEN");
    reply.LinkiOSEN = text("LinkiOSEN");
    reply.LinkTextiOSEN = text("LinkTextiOSEN");
    reply.LinkWindowsEN = text("LinkWindowsEN");
    reply.LinkTextWindowsEN = text("LinkTextWindowsEN");
    reply.UpdateTyp = file.value(QStringLiteral("UpdateTyp"), 2).toInt();
    return reply.toByteArray();
}

QList<QByteArray> ServerSim::onLogin(const QByteArray &record)
{
    const UserLoginRequest request(record);
    // Without a validator the user name stays empty, so the login is refused.
    const QString userName
        = m_validator ? m_validator->userNameFor(request.AccessToken) : QString();
    if (faults().refuseLogin || userName.isEmpty()) {
        note(QStringLiteral("login refused"));
        // A refusal is still answered with a login reply: role 0, empty details, and false where
        // an accepted reply carries true.
        return {UserLoginReply(nextMessageId(), false, userName, 0, QStringLiteral(""),
                               QStringLiteral(""), QStringLiteral(""), false, QStringLiteral(""),
                               QStringLiteral(""))
                    .toByteArray()};
    }
    User user;
    user.userName = userName;
    user.role = m_defaultRole;
    // The last case-insensitive match wins; an unknown name keeps the default role and empty
    // details.
    for (const User &known : qAsConst(m_users)) {
        if (known.userName.compare(userName, Qt::CaseInsensitive) == 0)
            user = known;
    }
    note(QStringLiteral("login of %1 with role %2").arg(user.userName).arg(user.role));
    return {UserLoginReply(nextMessageId(), false, user.userName, user.role, user.firstName,
                           user.lastName, user.company, true, user.institution1, user.institution2)
                .toByteArray()};
}

QList<QByteArray> ServerSim::onLogout(const QByteArray &)
{
    note(QStringLiteral("logout"));
    return {};
}

QList<QByteArray> ServerSim::onFileTransfer(const QByteArray &record)
{
    const FileTransfer put(record);
    // An acknowledgement from the client is not expected here and is only logged.
    if (put.IsAck) {
        note(QStringLiteral("unexpected acknowledgement of %1").arg(put.Filename));
        return {};
    }
    QString area;
    switch (put.FileType) {
    case Protocol::USERSET:
        area = QLatin1String(SimDataFolder::ServerDownloads);
        break;
    case Protocol::FILE_LOG:
        // Each user's logs in a folder of its own, named by the Directory the user sends.
        area = QLatin1String(SimDataFolder::ServerLogs);
        // An empty Directory stores the log in the logs area itself; a Directory that is not a
        // bare file name is refused.
        if (!put.Directory.isEmpty()) {
            if (!FileSystem::isBareFileName(put.Directory)) {
                note(QStringLiteral("refused log folder \"%1\"").arg(put.Directory));
                return {};
            }
            area += QLatin1Char('/') + put.Directory;
        }
        break;
    case Protocol::FILE_CONTACTMESSAGE:
        area = QLatin1String(SimDataFolder::ServerContact);
        break;
    default:
        note(QStringLiteral("unexpected put of FileType %1").arg(put.FileType));
        return {};
    }
    QString storedName = put.Filename;
    // A contact message first gets a name not yet in use, so it does not replace an earlier one.
    if (put.FileType == Protocol::FILE_CONTACTMESSAGE)
        storedName = freeContactName(put.Filename);
    // An empty name, or a name that store refuses, gets no acknowledgement.
    if (storedName.isEmpty() || !data().store(area, storedName, put.Data)) {
        note(QStringLiteral("refused or failed to store \"%1\" in %2").arg(put.Filename, area));
        return {};
    }
    const QString path = data().filePath(area, storedName);
    note(QStringLiteral("stored %1 (%2 bytes)").arg(path).arg(put.Data.size()));
    emit fileStored(put.FileType, path);
    // The file is stored and reported before this check, so a withheld acknowledgement still
    // leaves the file in place.
    if (faults().isUnacknowledged(put.FileType)) {
        note(QStringLiteral("no acknowledgement of %1").arg(put.Filename));
        return {};
    }
    // The acknowledgement copies the put's fields, sets IsAck and drops the content.
    FileTransfer ack(put);
    ack.IsAck = true;
    ack.Data = QByteArray("");
    return {ack.toByteArray()};
}

QString ServerSim::freeContactName(const QString &name) const
{
    // A second message of the same name is kept beside the first: "<base>_2.eml", ...
    const QString area = QLatin1String(SimDataFolder::ServerContact);
    const QString first = data().filePath(area, name);
    // When the data folder gives no path for the name, or no file of that name exists, the name is
    // returned unchanged.
    if (first.isEmpty() || !QFileInfo::exists(first))
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the first character starts a suffix: "note.eml" gives base "note" and
    // suffix ".eml", while ".eml" keeps the whole name as its base.
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    // Counts up from 2 until a name is free: with note.eml and note_2.eml present, the result is
    // note_3.eml.
    for (int number = 2;; ++number) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(number).arg(suffix);
        if (!QFileInfo::exists(data().filePath(area, candidate)))
            return candidate;
    }
}

QByteArray ServerSim::wholeFile(int fileType, int selector, const QString &area,
                                const QString &name)
{
    QByteArray bytes;
    if (!data().read(area, name, &bytes)) {
        note(QStringLiteral("refused or missing file \"%1\" in %2").arg(name, area));
        return QByteArray();
    }
    return FileTransfer(nextMessageId(), false, fileType, QStringLiteral(""), name, selector, bytes,
                        0)
        .toByteArray();
}

QByteArray ServerSim::latestWholeFile(int fileType, const QString &area, const QStringList &filters)
{
    // An empty name means no file in the area matches the filters.
    const QString name = data().latestFileName(area, filters);
    if (name.isEmpty()) {
        note(QStringLiteral("no file in %1").arg(area));
        return QByteArray();
    }
    return wholeFile(fileType, 0, area, name);
}

QByteArray ServerSim::list(int fileType, int selector, const QString &area,
                           const QStringList &filters)
{
    // The content is the data folder's timestamped list, sent with the request's selector and an
    // empty file name.
    return FileTransfer(nextMessageId(), false, fileType, QStringLiteral(""), QStringLiteral(""),
                        selector, data().timestampedList(area, filters), 0)
        .toByteArray();
}

void ServerSim::pushUnsolicited()
{
    // Pushes the latest service-center file unasked; nothing is sent when there is none or it
    // cannot be read.
    const QByteArray record = latestWholeFile(Protocol::FILE_SERVICECENTER,
                                              QLatin1String(SimDataFolder::ServerServiceCenters),
                                              {QStringLiteral("*.xml")});
    if (!record.isEmpty())
        m_peer.push(record);
}
