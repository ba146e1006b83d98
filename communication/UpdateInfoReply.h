#pragma once

#include "communication/MessageBase.h"

// The server's notice about a newer application (command type 12), in German and English.
class UpdateInfoReply : public MessageBase
{
public:
    UpdateInfoReply();
    explicit UpdateInfoReply(const QByteArray &bytes);

    QByteArray toByteArray() const override;
    // A link without a scheme is read as an "http://" address; "http://" and "https://"
    // links stay as they are.
    bool fromByteArray(const QByteArray &bytes) override;
    QString toString() const override;

    static QString withScheme(const QString &link);

    QString LeadingText = QStringLiteral("");
    QString HeadlineDE = QStringLiteral("");
    QString TextDE = QStringLiteral("");
    QString LinkiOSDE = QStringLiteral("");
    QString LinkTextiOSDE = QStringLiteral("");
    QString LinkWindowsDE = QStringLiteral("");
    QString LinkTextWindowsDE = QStringLiteral("");
    QString HeadlineEN = QStringLiteral("");
    QString TextEN = QStringLiteral("");
    QString LinkiOSEN = QStringLiteral("");
    QString LinkTextiOSEN = QStringLiteral("");
    QString LinkWindowsEN = QStringLiteral("");
    QString LinkTextWindowsEN = QStringLiteral("");
    int UpdateTyp = 0;
};
