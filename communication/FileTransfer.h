#pragma once

#include "communication/MessageBase.h"

#include <QMetaType>

// A whole file, or one record of a chunked transfer (command type 2). Copyable, and a
// registered meta-type, because it travels as a signal argument across threads.
class FileTransfer : public MessageBase
{
public:
    FileTransfer();
    FileTransfer(int messageId, bool isAck, int fileType, const QString &directory,
                 const QString &filename, int selector, const QByteArray &data, int progress);
    explicit FileTransfer(const QByteArray &bytes);

    QByteArray toByteArray() const override;
    bool fromByteArray(const QByteArray &bytes) override;
    // Reads like fromByteArray, except that Data is not copied but refers into bytes, so it
    // is valid only while bytes lives unchanged: for a chunk that is written out and dropped
    // while its message is still at hand.
    bool readSharingData(const QByteArray &bytes);
    QString toString() const override;

    // The bytes of this record with data in place of Data, which is copied once, straight
    // into the record.
    QByteArray toByteArray(const char *data, int size) const;
    // For a chunk filled in place (read from a file straight into the record): the bytes of
    // this record with room for roomSize bytes in place of Data, which start at *dataOffset.
    QByteArray toByteArrayWithRoom(int roomSize, int *dataOffset) const;
    // Cuts the room of such bytes to size bytes of data and writes this record's header and
    // Progress into them; FileType, Directory, Filename and Selector must be those the bytes
    // were written with.
    void fillRoom(QByteArray &bytes, int dataOffset, int size) const;

    // Registers "FileTransfer" for queued connections; safe to call more than once.
    static void registerMetaType();
    // The FileType and Selector of a file record, read from its head without copying its
    // texts or data; false when the bytes hold no complete head of a file record.
    static bool readKind(const QByteArray &bytes, int *fileType, int *selector);

    int FileType = 0;
    QString Directory = QStringLiteral("");
    QString Filename = QStringLiteral("");
    int Selector = 0;
    QByteArray Data = QByteArray("");
    int Progress = 0;
};

Q_DECLARE_METATYPE(FileTransfer)
