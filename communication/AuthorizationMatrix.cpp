/*
 * Serialises the per-role permission masks for the wire and for the file. toByteArray writes the
 * header, the role count and the masks in that order, and fromByteArray reads them back, refusing
 * a record whose count or length is wrong before any mask is taken. load and save pass the same
 * bytes through the file system.
 */
#include "communication/AuthorizationMatrix.h"

#include "communication/ProtocolTypes.h"
#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QDataStream>
#include <QFile>

AuthorizationMatrix::AuthorizationMatrix()
    : MessageBase(Protocol::AUTHORIZATION_MATRIX, 0, false)
{ }

AuthorizationMatrix::AuthorizationMatrix(const QByteArray &bytes)
{
    AuthorizationMatrix::fromByteArray(bytes);
}

QByteArray AuthorizationMatrix::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    out << qint32(RoleCount);
    for (const qint64 mask : Masks)
        out << mask;
    return bytes;
}

bool AuthorizationMatrix::fromByteArray(const QByteArray &bytes)
{
    QDataStream in(bytes);
    prepare(in);
    readHeader(in);
    qint32 count = 0;
    in >> count;
    // Reset before any check, so every refusal below returns with all 12 masks 0 and nothing
    // granted.
    NumberOfRoles = RoleCount;
    Masks.fill(0);
    if (!isComplete(in) || count != RoleCount) {
        Logger::error(QStringLiteral("AuthorizationMatrix::fromByteArray")
                      + QStringLiteral(": refused a matrix with NumberOfRoles=%1, expected %2")
                            .arg(count)
                            .arg(RoleCount));
        return false;
    }
    // The length is checked before any mask is taken, so nothing is read past the end.
    const qint64 needed = qint64(HeaderSize) + 4 + qint64(RoleCount) * 8;
    if (bytes.size() < needed) {
        Logger::error(QStringLiteral("AuthorizationMatrix::fromByteArray")
                      + QStringLiteral(": refused a matrix of %1 bytes, expected %2")
                            .arg(bytes.size())
                            .arg(needed));
        return false;
    }
    std::array<qint64, RoleCount> masks{};
    for (qint64 &mask : masks)
        in >> mask;
    Masks = masks;
    return true;
}

QString AuthorizationMatrix::toString() const
{
    QString text = QStringLiteral("AuthorizationMatrix: NumberOfRoles=%1").arg(NumberOfRoles);
    for (int i = 0; i < RoleCount; ++i)
        text += QStringLiteral(", A[%1]=%2").arg(i).arg(quint64(Masks[size_t(i)]), 0, 16).toUpper();
    return text;
}

void AuthorizationMatrix::allowAll()
{
    NumberOfRoles = RoleCount;
    // -1 sets all 64 bits, so isAllowed is true for every valid role and function.
    Masks.fill(-1);
}

bool AuthorizationMatrix::isAllowed(int role, int function) const
{
    if (role < 0 || role >= RoleCount || function < 0 || function >= FunctionCount)
        return false;
    // E.g. role 2, function 5 reads bit 5 of Masks[2]; values out of range have already returned
    // false above.
    return (quint64(Masks[size_t(role)]) >> function) & 1U;
}

bool AuthorizationMatrix::load(const QString &path)
{
    const QByteArray bytes = FileSystem::getFileContents(path);
    if (bytes.isEmpty())
        return false;
    return fromByteArray(bytes);
}

bool AuthorizationMatrix::save(const QString &path) const
{
    return FileSystem::saveByteArrayToFile(path, toByteArray());
}
