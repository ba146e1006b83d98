/*
 * Implements the enciphered settings file: a big-endian 32-bit length, then that many bytes of
 * Base64 text of a SettingsCipher container whose payload is the settings map in QDataStream form.
 * encode turns the map into a serialized payload, enciphers it, encodes it as Base64 and adds the
 * length prefix. readNamed reverses these steps, parsing the payload with PayloadReader instead of
 * QDataStream so that no count taken from the file reserves memory before the bytes to back it are
 * there. The key is derived from SettingsPassphrase::value() on each read and write. readFile and
 * writeFile are the callbacks registerFormat hands to QSettings, readFileBytes serves callers that
 * already hold the bytes, and a failed read leaves the map as it was.
 */
#include "core/SettingsFormat.h"

#include "core/Logger.h"
#include "core/SettingsCipher.h"
#include "core/SettingsPassphrase.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

// Pins the stream layout used by both serializeMap and the reader below.
constexpr QDataStream::Version kPayloadVersion = QDataStream::Qt_5_15;

// The length field a null string or byte array carries in the stream.
constexpr quint32 kNullLength = 0xFFFFFFFFu;
// A key (its length), a value's type and null flag and the smallest value (a boolean).
constexpr qint64 kSmallestPair = 4 + 4 + 1 + 1;
// The length field of a string in a string list.
constexpr qint64 kSmallestListEntry = 4;

// Reads the settings map in Qt's data stream form (version 5.15, big-endian) and yields the
// same values as QDataStream does, but trusts no count: Qt's own variant reader reserves
// whatever a list announces before it reads a single entry.
class PayloadReader
{
public:
    // Keeps a pointer into bytes, not a copy: bytes must outlive the reader, as deserializeMap's
    // payload does.
    explicit PayloadReader(const QByteArray &bytes)
        : m_data(bytes.constData())
        , m_size(bytes.size())
    { }

    // Example: with 40 bytes left after the count, at most 4 pairs of 10 bytes can follow, so a
    // count of 5 or more fails before any key is read. A repeated key replaces the value read
    // earlier.
    bool readMap(QSettings::SettingsMap &map)
    {
        quint32 count = 0;
        if (!readCount(count, kSmallestPair, "pair count"))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            QVariant value;
            if (!readString(key, "key") || !readValue(value))
                return false;
            map.insert(key, value);
        }
        // Bytes after the last pair carry nothing; the data stream reader ignored them too.
        return true;
    }

    QString error() const { return m_error; }

private:
    qint64 left() const { return m_size - m_position; }

    bool fail(const QString &what) { return failAt(m_position, what); }

    // The position given is where the failing field starts, as in "key length 500 exceeds the
    // bytes left at byte 4 of 40".
    bool failAt(qint64 position, const QString &what)
    {
        m_error = QStringLiteral("%1 at byte %2 of %3").arg(what).arg(position).arg(m_size);
        return false;
    }

    // The position moves only when the whole number was there.
    template<typename T> bool readNumber(T &value, const char *what)
    {
        if (left() < qint64(sizeof(T)))
            return fail(QStringLiteral("%1 cut short").arg(QLatin1String(what)));
        value = qFromBigEndian<T>(m_data + m_position);
        m_position += qint64(sizeof(T));
        return true;
    }

    // A count of items that each take at least itemSize bytes: more than the bytes left can
    // hold is refused before anything is reserved for them.
    bool readCount(quint32 &count, qint64 itemSize, const char *what)
    {
        const qint64 start = m_position;
        if (!readNumber(count, what))
            return false;
        // Dividing the bytes left, rather than multiplying the count, cannot overflow for any
        // 32-bit count.
        if (qint64(count) > left() / itemSize)
            return failAt(
                start,
                QStringLiteral("%1 %2 exceeds the bytes left").arg(QLatin1String(what)).arg(count));
        return true;
    }

    bool readString(QString &text, const char *what)
    {
        quint32 length = 0;
        const qint64 start = m_position;
        if (!readNumber(length, what))
            return false;
        if (length == kNullLength) {
            text = QString();
            return true;
        }
        // The length counts bytes of UTF-16 code units at two bytes each, so an odd length cannot
        // be a string.
        if (length % 2 != 0)
            return failAt(
                start, QStringLiteral("%1 of odd length %2").arg(QLatin1String(what)).arg(length));
        if (qint64(length) > left())
            return failAt(start,
                          QStringLiteral("%1 length %2 exceeds the bytes left")
                              .arg(QLatin1String(what))
                              .arg(length));
        // Empty, but not null: what the data stream reader makes of a zero length.
        text = QStringLiteral("");
        // Each unit is rebuilt from a big-endian byte pair: a length of 6 gives 3 characters.
        const int units = int(length / 2);
        if (units > 0) {
            text.resize(units);
            QChar *out = text.data();
            for (int i = 0; i < units; ++i)
                out[i] = QChar(qFromBigEndian<quint16>(m_data + m_position + 2 * i));
        }
        m_position += qint64(length);
        return true;
    }

    bool readByteArray(QByteArray &bytes)
    {
        quint32 length = 0;
        const qint64 start = m_position;
        if (!readNumber(length, "byte array length"))
            return false;
        if (length == kNullLength) {
            bytes = QByteArray();
            return true;
        }
        if (qint64(length) > left())
            return failAt(
                start, QStringLiteral("byte array length %1 exceeds the bytes left").arg(length));
        bytes = QByteArray(m_data + m_position, int(length));
        m_position += qint64(length);
        return true;
    }

    bool readStringList(QStringList &list)
    {
        quint32 count = 0;
        if (!readCount(count, kSmallestListEntry, "string list count"))
            return false;
        // Reserving is bounded: readCount allowed at most one entry per 4 bytes left.
        list.reserve(int(count));
        for (quint32 i = 0; i < count; ++i) {
            QString entry;
            if (!readString(entry, "string list entry"))
                return false;
            list.append(entry);
        }
        return true;
    }

    // The variant's null flag travels with the value: Qt writes it back as it read it.
    template<typename T> static QVariant variant(const T &value, bool null)
    {
        if (!null)
            return QVariant::fromValue(value);
        // A variant built from the type alone is null; the value read is then stored in it, so
        // both the null flag and the value come through.
        QVariant result(QVariant::Type(qMetaTypeId<T>()));
        *static_cast<T *>(result.data()) = value;
        return result;
    }

    template<typename T> bool readPlain(QVariant &value, bool null, const char *what)
    {
        T number{};
        if (!readNumber(number, what))
            return false;
        value = variant(number, null);
        return true;
    }

    bool readValue(QVariant &value)
    {
        const qint64 start = m_position;
        quint32 type = 0;
        quint8 flag = 0;
        // The type number, then one flag byte, then the value itself; only the types in the switch
        // below are taken.
        if (!readNumber(type, "value type") || !readNumber(flag, "value null flag"))
            return false;
        // The stream's reader keeps only the lowest bit of the flag.
        const bool null = (flag & 1) != 0;
        switch (type) {
        case QMetaType::Bool: {
            quint8 byte = 0;
            if (!readNumber(byte, "boolean"))
                return false;
            value = variant(byte != 0, null);
            return true;
        }
        case QMetaType::Int:
            return readPlain<qint32>(value, null, "integer");
        case QMetaType::UInt:
            return readPlain<quint32>(value, null, "unsigned integer");
        case QMetaType::LongLong:
            return readPlain<qint64>(value, null, "64-bit integer");
        case QMetaType::ULongLong:
            return readPlain<quint64>(value, null, "unsigned 64-bit integer");
        case QMetaType::Double: {
            quint64 bits = 0;
            // The double travels as its 64-bit big-endian bit pattern and is copied back bit for
            // bit.
            if (!readNumber(bits, "double"))
                return false;
            double number = 0;
            std::memcpy(&number, &bits, sizeof number);
            value = variant(number, null);
            return true;
        }
        case QMetaType::QString: {
            QString text;
            if (!readString(text, "string"))
                return false;
            value = variant(text, null);
            return true;
        }
        case QMetaType::QStringList: {
            QStringList list;
            if (!readStringList(list))
                return false;
            value = variant(list, null);
            return true;
        }
        case QMetaType::QByteArray: {
            QByteArray bytes;
            if (!readByteArray(bytes))
                return false;
            value = variant(bytes, null);
            return true;
        }
        default:
            // Rewound so that the error names the byte where the value's type field starts.
            m_position = start;
            return fail(QStringLiteral("value type %1 is not a settings value").arg(type));
        }
    }

    const char *m_data;
    qint64 m_size;
    qint64 m_position = 0;
    QString m_error;
};

QString deviceName(const QIODevice &device)
{
    // A file's name, otherwise a generic label, for use in error lines.
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    return file ? file->fileName() : QStringLiteral("settings data");
}

} // namespace

QSettings::Format SettingsFormat::registerFormat()
{
    // Registered once per process; later calls return the same Format. Keys keep their case.
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("ini"), &SettingsFormat::readFile,
                                    &SettingsFormat::writeFile, Qt::CaseSensitive);
    return format;
}

QByteArray SettingsFormat::serializeMap(const QSettings::SettingsMap &map)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setVersion(kPayloadVersion);
    stream << quint32(map.size());
    // Pairs go out from the last key to the first; the reader inserts them into a map, so the
    // order does not change what is read.
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        stream << it.key() << it.value();
    }
    return payload;
}

bool SettingsFormat::deserializeMap(const QByteArray &payload, QSettings::SettingsMap &map,
                                    QString *error)
{
    PayloadReader reader(payload);
    QSettings::SettingsMap read;
    // The payload is parsed into a map of its own first, so a failure partway leaves the caller's
    // map as it was; on success the entries are merged, replacing keys already there.
    if (!reader.readMap(read)) {
        if (error)
            *error = reader.error();
        return false;
    }
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool SettingsFormat::readFile(QIODevice &device, QSettings::SettingsMap &map)
{
    return readNamed(device, map, deviceName(device));
}

bool SettingsFormat::readNamed(QIODevice &device, QSettings::SettingsMap &map, const QString &name)
{
    QDataStream stream(&device);
    quint32 length = 0;
    stream >> length;
    // A length larger than the bytes left is refused: 12 bytes whose length field says 100 read
    // nothing. Bytes after the text are ignored.
    if (stream.status() != QDataStream::Ok || length > quint32(device.bytesAvailable()))
        return false;
    const QByteArray text = device.read(qint64(length));
    const SettingsCipher cipher = SettingsCipher::deriveKey(SettingsPassphrase::value());
    const QByteArray payload = cipher.decryptFromBase64(QString::fromLatin1(text));
    // An encoded empty map still has a 4-byte payload, its count, so an empty result here comes
    // only from a failed decryption, which is not logged.
    if (payload.isEmpty())
        return false;
    QString error;
    if (!deserializeMap(payload, map, &error)) {
        Logger::error(
            QStringLiteral("SettingsFormat::readFile")
            + QStringLiteral(
                  ": payload of %1 does not read (%2); the file counts as holding no keys")
                  .arg(name, error));
        return false;
    }
    return true;
}

bool SettingsFormat::readFileBytes(const QByteArray &fileBytes, QSettings::SettingsMap &map,
                                   const QString &name)
{
    QBuffer buffer;
    buffer.setData(fileBytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    // An empty name falls back to the buffer's generic label.
    return readNamed(buffer, map, name.isEmpty() ? deviceName(buffer) : name);
}

bool SettingsFormat::encode(const QSettings::SettingsMap &map, QByteArray &fileBytes,
                            QString *error)
{
    const QByteArray payload = serializeMap(map);
    // Checked before enciphering, since encrypt would return nothing for a payload this large.
    if (payload.size() > SettingsCipher::MaxPayloadSize) {
        // The 16-bit length field cannot describe it.
        if (error)
            *error = QStringLiteral("payload of %1 bytes exceeds %2 bytes")
                         .arg(payload.size())
                         .arg(SettingsCipher::MaxPayloadSize);
        return false;
    }
    const SettingsCipher cipher = SettingsCipher::deriveKey(SettingsPassphrase::value());
    // Example: a 5-byte payload enciphers to 32 bytes, which become 44 Base64 characters and, with
    // the length field, a 48-byte file.
    const QByteArray text = cipher.encryptToBase64(payload).toLatin1();
    // fileBytes may hold earlier content; once cleared, it holds exactly the length and the text.
    fileBytes.clear();
    QDataStream stream(&fileBytes, QIODevice::WriteOnly);
    stream << quint32(text.size());
    stream.writeRawData(text.constData(), text.size());
    return true;
}

bool SettingsFormat::writeFile(QIODevice &device, const QSettings::SettingsMap &map)
{
    QByteArray fileBytes;
    QString error;
    if (!encode(map, fileBytes, &error)) {
        // Refusing keeps the previous file.
        Logger::error(QStringLiteral("SettingsFormat::writeFile") + QStringLiteral(": ") + error
                      + QStringLiteral(", file not written"));
        return false;
    }
    // A device that takes fewer bytes than the whole counts as a failure.
    return device.write(fileBytes) == fileBytes.size();
}
