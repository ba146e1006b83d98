/*
 * Simulates the generator device on top of SimPeer's peer. Construction reads the device identity
 * and routes user-set and device-software uploads to their folders. It also installs fallback
 * handlers for GetRequest and a few other record types. configurePeer decides from the protocol
 * version whether chunked downloads are served. GetRequests the peer does not serve itself are
 * answered here with whole-file or name-list FileTransfer records. Finished uploads are moved into
 * place, hashed, logged and announced through fileStored, and a software upload can trigger a
 * reboot that changes the reported version and drops the connections.
 */
#include "tools/sim/GeneratorSim.h"

#include "communication/FileTransfer.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

namespace {

const QStringList kUserSetFilters{QStringLiteral("*.xml")};
const QStringList kChronoFilters{QStringLiteral("*.flex"), QStringLiteral("*.fix"),
                                 QStringLiteral("*.flex.zip")};

// Names ending neither in ".flex.zip" nor in ".flex", such as "*.fix" files, are sent as
// FILE_CHRONOFIX.
int chronoFileType(const QString &name)
{
    if (name.endsWith(QLatin1String(".flex.zip")))
        return Protocol::FILE_CHRONOFLEXZIP;
    if (name.endsWith(QLatin1String(".flex")))
        return Protocol::FILE_CHRONOFLEX;
    return Protocol::FILE_CHRONOFIX;
}

} // namespace

GeneratorSim::GeneratorSim(const SimDataFolder &data, RecordLog *log, QObject *parent)
    : SimPeer(QStringLiteral("generator"), data, log, parent)
{
    // A missing file or missing keys fall back to the defaults given here.
    QSettings device(data.root() + QStringLiteral("/generator/device.ini"), QSettings::IniFormat);
    device.setIniCodec("UTF-8");
    device.beginGroup(QStringLiteral("Device"));
    m_device.type = device.value(QStringLiteral("Type"), QStringLiteral("QUILO3")).toString();
    m_device.serialNumber
        = device.value(QStringLiteral("SerialNumber"), QStringLiteral("100234")).toString();
    m_device.name = device.value(QStringLiteral("Name"), QStringLiteral("Demo-OP-1")).toString();
    m_device.softwareVersion
        = device.value(QStringLiteral("SoftwareVersion"), QStringLiteral("1.5.2")).toString();

    // An upload arrives beside the stored set and takes its place only once it is whole.
    m_peer.setReceiveFolder(Protocol::USERSET,
                            data.folder(QLatin1String(SimDataFolder::GeneratorIncoming)));
    m_peer.setReceiveFolder(Protocol::FILE_DEVICESOFTWARE,
                            data.folder(QLatin1String(SimDataFolder::GeneratorSoftware)));
    m_peer.setFallbackHandler(Protocol::GET_REQUEST,
                              [this](const QByteArray &record) { return onGetRequest(record); });
    // These record types are taken and logged but get no answer record.
    for (const int type : {int(Protocol::FILE_TRANSFER), int(Protocol::USER_LOGIN_LOG_INFO)})
        m_peer.setFallbackHandler(type,
                                  [this](const QByteArray &record) { return onUnhandled(record); });
    connect(&m_peer, &TestPeer::uploadFinished, this, &GeneratorSim::onUploadFinished);
    connect(&m_peer, &TestPeer::uploadRefused, this, [this](const QString &name) {
        note(QStringLiteral("refused upload name \"%1\"").arg(name));
    });
    connect(&m_peer, &TestPeer::downloadRefused, this, [this](const QString &name) {
        note(QStringLiteral("refused download name \"%1\"").arg(name));
    });
    // Starts as a new generator; setProtocolVersion can switch it to the old behaviour later.
    m_peer.setProtocolVersion(NewProtocolVersion);
    applyFaults();
}

void GeneratorSim::setProtocolVersion(int version)
{
    // The serve folders depend on isNew(), so they are set again after each version change.
    m_peer.setProtocolVersion(version);
    configurePeer();
}

void GeneratorSim::configurePeer()
{
    // Only a new generator serves chunked downloads; an old one refuses them.
    const bool chunked = isNew();
    // An old generator gets empty folders here, which matches onGetRequest refusing requests that
    // carry the chunked selector.
    m_peer.setServeFolder(Protocol::GET_USERSET,
                          chunked ? data().folder(QLatin1String(SimDataFolder::GeneratorUserSets))
                                  : QString());
    m_peer.setServeFolder(Protocol::GET_CHRONO_FILES,
                          chunked ? data().folder(QLatin1String(SimDataFolder::GeneratorChrono))
                                  : QString());
}

QList<QByteArray> GeneratorSim::onGetRequest(const QByteArray &record)
{
    const GetRequest request(record);
    // A chunked request that reaches this handler gets no answer, only a note.
    if (request.Selector == Protocol::ChunkedSelector) {
        note(QStringLiteral("refused chunked request for \"%1\"").arg(request.AdditionalInfo));
        return {};
    }
    // Device information and the whole-file requests are answered at any version; the list
    // requests are answered only by a new generator and otherwise fall through to the note below.
    switch (request.GetRequestType) {
    case Protocol::GET_DEVICE_INFORMATION:
        return {Quilo3DeviceInformation(nextMessageId(), false, m_device.type,
                                        m_device.serialNumber, m_device.name,
                                        m_device.softwareVersion)
                    .toByteArray()};
    case Protocol::GET_USERSET:
        return wholeUserSet();
    case Protocol::GET_CHRONO_FILES:
        return wholeChronoFiles();
    case Protocol::GET_USERSET_LIST:
        if (isNew())
            return {nameList(Protocol::LIST_USERSETS,
                             QLatin1String(SimDataFolder::GeneratorUserSets), kUserSetFilters)};
        break;
    case Protocol::GET_CHRONO_LIST:
        if (isNew())
            return {nameList(Protocol::LIST_DEVICEFILES,
                             QLatin1String(SimDataFolder::GeneratorChrono), kChronoFilters)};
        break;
    default:
        break;
    }
    note(QStringLiteral("no answer to GetRequestType %1").arg(request.GetRequestType));
    return {};
}

QList<QByteArray> GeneratorSim::onUnhandled(const QByteArray &record)
{
    note(QStringLiteral("taken without answer: %1").arg(TestPeer::describe(record)));
    return {};
}

QList<QByteArray> GeneratorSim::wholeUserSet()
{
    // The most recently modified matching file is the one sent.
    const QString name = data().lastModifiedFileName(
        QLatin1String(SimDataFolder::GeneratorUserSets), kUserSetFilters);
    if (name.isEmpty()) {
        note(QStringLiteral("no user set to send"));
        return {};
    }
    const QByteArray record
        = wholeFile(Protocol::USERSET, QLatin1String(SimDataFolder::GeneratorUserSets), name);
    // An unreadable file gives no record rather than an empty one.
    return record.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{record};
}

QList<QByteArray> GeneratorSim::wholeChronoFiles()
{
    QList<QByteArray> records;
    const QString area = QLatin1String(SimDataFolder::GeneratorChrono);
    // One record per chronicle file; unreadable files are left out, so the result may be shorter
    // than the file list, or empty.
    for (const QString &name : data().fileNames(area, kChronoFilters)) {
        const QByteArray record = wholeFile(chronoFileType(name), area, name);
        if (!record.isEmpty())
            records.append(record);
    }
    return records;
}

QByteArray GeneratorSim::wholeFile(int fileType, const QString &area, const QString &name)
{
    QByteArray bytes;
    if (!data().read(area, name, &bytes)) {
        note(QStringLiteral("cannot read %1/%2").arg(area, name));
        return QByteArray();
    }
    // The whole content travels in one record that is not an acknowledgement, with empty directory
    // text and the stored file name.
    return FileTransfer(nextMessageId(), false, fileType, QStringLiteral(""), name, 0, bytes, 0)
        .toByteArray();
}

QByteArray GeneratorSim::nameList(int fileType, const QString &area, const QStringList &filters)
{
    // The names are sent as file content, joined by joinLines, with an empty file name.
    return FileTransfer(nextMessageId(), false, fileType, QStringLiteral(""), QStringLiteral(""), 0,
                        SimDataFolder::joinLines(data().fileNames(area, filters)), 0)
        .toByteArray();
}

void GeneratorSim::pushUnsolicited()
{
    // Nothing is pushed when no user set is stored or it cannot be read.
    for (const QByteArray &record : wholeUserSet())
        m_peer.push(record);
}

void GeneratorSim::onUploadFinished(const QString &received)
{
    // An empty path means the peer stored nothing.
    if (received.isEmpty())
        return;
    // Uploads that landed in the incoming folder are user sets and must first replace the stored
    // set; anything else is used where it lies.
    const QString path = QFileInfo(received).path()
            == data().folder(QLatin1String(SimDataFolder::GeneratorIncoming))
        ? replaceStoredUserSet(received)
        : received;
    // Empty when the user set could not be moved into the store.
    if (path.isEmpty())
        return;
    const bool software
        = QFileInfo(path).path() == data().folder(QLatin1String(SimDataFolder::GeneratorSoftware));
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    QFile file(path);
    // The hash is only logged; if the file cannot be opened, the logged value is the hash of no
    // data.
    if (file.open(QIODevice::ReadOnly))
        sha256.addData(&file);
    note(QStringLiteral("stored upload %1 (%2 bytes, SHA-256 %3)")
             .arg(path)
             .arg(QFileInfo(path).size())
             .arg(QString::fromLatin1(sha256.result().toHex())));
    // Anything outside the software folder is reported as a user set.
    emit fileStored(software ? Protocol::FILE_DEVICESOFTWARE : Protocol::USERSET, path);
    if (software && faults().rebootAfterUpdate)
        rebootWithSoftwareOf(QFileInfo(path).fileName());
}

QString GeneratorSim::replaceStoredUserSet(const QString &received)
{
    // The generator holds one user set: the uploaded one, under the name it was sent with.
    const QString area = QLatin1String(SimDataFolder::GeneratorUserSets);
    const QString name = QFileInfo(received).fileName();
    const QString target = data().filePath(area, name);
    // An existing file of the same name is removed first, since QFile::rename does not overwrite;
    // an empty target path stops the move.
    if (target.isEmpty() || (QFileInfo::exists(target) && !QFile::remove(target))
        || !QFile::rename(received, target)) {
        note(QStringLiteral("cannot store upload %1").arg(name));
        return QString();
    }
    // The other stored sets are removed afterwards: uploading b.xml over a stored a.xml removes
    // a.xml and keeps b.xml.
    for (const QString &other : data().fileNames(area, kUserSetFilters)) {
        if (other != name && QFile::remove(data().filePath(area, other)))
            note(QStringLiteral("replaced stored user set %1").arg(other));
    }
    return target;
}

void GeneratorSim::rebootWithSoftwareOf(const QString &name)
{
    // The maker's naming puts the version at characters 21 to 25.
    if (name.size() >= 26)
        m_device.softwareVersion = name.mid(21, 5).replace(QLatin1Char('_'), QLatin1Char('.'));
    note(QStringLiteral("rebooting with software version %1").arg(m_device.softwareVersion));
    // After the end of the upload has been taken up, as a restart would be.
    QTimer::singleShot(RebootDelay, this, [this] { m_peer.dropConnections(); });
}
