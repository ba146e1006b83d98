#include "communication/FileTransfer.h"

#include "communication/ProtocolTypes.h"

#include <QDataStream>
#include <QtEndian>

#include <algorithm>

FileTransfer::FileTransfer()
    : MessageBase(Protocol::FILE_TRANSFER, 0, false)
{ }

FileTransfer::FileTransfer(int messageId, bool isAck, int fileType, const QString &directory,
                           const QString &filename, int selector, const QByteArray &data,
                           int progress)
    : MessageBase(Protocol::FILE_TRANSFER, messageId, isAck)
    , FileType(fileType)
    , Directory(directory)
    , Filename(filename)
    , Selector(selector)
    , Data(data)
    , Progress(progress)
{ }

FileTransfer::FileTransfer(const QByteArray &bytes)
{
    FileTransfer::fromByteArray(bytes);
}

QByteArray FileTransfer::toByteArray() const
{
    return Data.isNull() ? toByteArray(nullptr, -1) : toByteArray(Data.constData(), Data.size());
}

QByteArray FileTransfer::toByteArray(const char *data, int size) const
{
    QByteArray bytes;
    bytes.reserve(HeaderSize + 32 + 2 * (Directory.size() + Filename.size()) + std::max(size, 0));
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    out << qint32(FileType) << Directory << Filename << qint32(Selector);
    // Bytes go out as the stream writes a byte array: a null one as length 0xFFFFFFFF alone.
    if (size < 0)
        out << quint32(0xFFFFFFFFu);
    else
        out.writeBytes(data, uint(size));
    out << qint32(Progress);
    return bytes;
}

QByteArray FileTransfer::toByteArrayWithRoom(int roomSize, int *dataOffset) const
{
    QByteArray bytes = toByteArray(nullptr, 0);
    // The record ends with the data's length (0 here) and Progress.
    *dataOffset = bytes.size() - 4;
    bytes.resize(*dataOffset + roomSize + 4);
    return bytes;
}

void FileTransfer::fillRoom(QByteArray &bytes, int dataOffset, int size) const
{
    bytes.resize(dataOffset + size + 4);
    char *at = bytes.data();
    qToBigEndian<qint32>(ProtocolVersion, at);
    qToBigEndian<qint32>(CommandType, at + 4);
    qToBigEndian<qint32>(MessageId, at + 8);
    qToBigEndian<qint32>(IsAck ? 1 : 0, at + 12);
    qToBigEndian<quint32>(quint32(size), at + dataOffset - 4);
    qToBigEndian<qint32>(Progress, at + dataOffset + size);
}

bool FileTransfer::fromByteArray(const QByteArray &bytes)
{
    const bool complete = readSharingData(bytes);
    // Owned from here on, whole or not; an empty or null Data stays as it is.
    if (!Data.isEmpty())
        Data = QByteArray(Data.constData(), Data.size());
    return complete;
}

bool FileTransfer::readSharingData(const QByteArray &bytes)
{
    QDataStream in(bytes);
    prepare(in);
    readHeader(in);
    qint32 fileType = 0;
    qint32 selector = 0;
    qint32 progress = 0;
    in >> fileType >> Directory >> Filename >> selector;
    FileType = fileType;
    Selector = selector;
    // Data as the stream reads a byte array, but without copying the bytes: 0xFFFFFFFF is
    // null, 0 (also when the length itself is cut short) empty, and a length past the end
    // gives null, a failed read and nothing more to read.
    quint32 length = 0;
    in >> length;
    Data = QByteArray();
    if (length != 0xFFFFFFFFu) {
        const qint64 available = bytes.size() - in.device()->pos();
        if (length <= available) {
            Data = length == 0
                ? QByteArray("")
                : QByteArray::fromRawData(bytes.constData() + in.device()->pos(), int(length));
            in.skipRawData(int(length));
        } else {
            in.skipRawData(int(available));
            in.setStatus(QDataStream::ReadPastEnd);
        }
    }
    in >> progress;
    Progress = progress;
    return isComplete(in);
}

QString FileTransfer::toString() const
{
    return QStringLiteral(
               "FileTransfer: FileType=%1, Directory=%2, Filename=%3, Selector=%4, Size=%5, "
               "Progress=%6")
        .arg(QString::number(FileType), Directory, Filename, QString::number(Selector),
             QString::number(Data.size()), QString::number(Progress));
}

bool FileTransfer::readKind(const QByteArray &bytes, int *fileType, int *selector)
{
    QDataStream in(bytes);
    prepare(in);
    FileTransfer header;
    header.readHeader(in);
    if (header.CommandType != Protocol::FILE_TRANSFER)
        return false;
    qint32 type = 0;
    in >> type;
    // Directory and Filename: a byte length (all ones for a null text), then the bytes.
    for (int text = 0; text < 2; ++text) {
        quint32 length = 0;
        in >> length;
        if (length == 0xFFFFFFFFu)
            continue;
        if (length > quint32(bytes.size()) || in.skipRawData(int(length)) != int(length))
            return false;
    }
    qint32 select = 0;
    in >> select;
    if (!isComplete(in))
        return false;
    *fileType = type;
    *selector = select;
    return true;
}

void FileTransfer::registerMetaType()
{
    qRegisterMetaType<FileTransfer>("FileTransfer");
}

// Registered at load time too, so a queued connection made before any worker exists works.
static void registerFileTransferAtLoad()
{
    FileTransfer::registerMetaType();
}
Q_CONSTRUCTOR_FUNCTION(registerFileTransferAtLoad)
