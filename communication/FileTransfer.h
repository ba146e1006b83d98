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
    QString toString() const override;

    // Registers "FileTransfer" for queued connections; safe to call more than once.
    static void registerMetaType();

    int FileType = 0;
    QString Directory = QStringLiteral("");
    QString Filename = QStringLiteral("");
    int Selector = 0;
    QByteArray Data = QByteArray("");
    int Progress = 0;
};

Q_DECLARE_METATYPE(FileTransfer)
