/*
 * Converts the update notice between its fields and the binary record. toByteArray writes the
 * header, then the thirteen strings and the type in one fixed order, and fromByteArray reads them
 * back in that same order. After reading, each of the four link fields passes through withScheme,
 * so every link taken from the wire carries a web scheme.
 */
#include "communication/UpdateInfoReply.h"

#include "communication/ProtocolTypes.h"

#include <QDataStream>

UpdateInfoReply::UpdateInfoReply()
    : MessageBase(Protocol::UPDATE_INFO_REPLY, 0, false)
{ }

UpdateInfoReply::UpdateInfoReply(const QByteArray &bytes)
{
    // The qualified call makes plain what a call from a constructor would do anyway: it reaches
    // this class's version of fromByteArray.
    UpdateInfoReply::fromByteArray(bytes);
}

QByteArray UpdateInfoReply::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    // This sequence is the wire order, and fromByteArray must read the fields in exactly this
    // order. The type goes out as a 32-bit integer.
    out << LeadingText << HeadlineDE << TextDE << LinkiOSDE << LinkTextiOSDE << LinkWindowsDE
        << LinkTextWindowsDE << HeadlineEN << TextEN << LinkiOSEN << LinkTextiOSEN << LinkWindowsEN
        << LinkTextWindowsEN << qint32(UpdateTyp);
    return bytes;
}

bool UpdateInfoReply::fromByteArray(const QByteArray &bytes)
{
    QDataStream in(bytes);
    prepare(in);
    readHeader(in);
    // The type is read into a fixed-width local so that exactly 32 bits are taken from the stream,
    // whatever the width of int.
    qint32 updateTyp = 0;
    in >> LeadingText >> HeadlineDE >> TextDE >> LinkiOSDE >> LinkTextiOSDE >> LinkWindowsDE
        >> LinkTextWindowsDE >> HeadlineEN >> TextEN >> LinkiOSEN >> LinkTextiOSEN >> LinkWindowsEN
        >> LinkTextWindowsEN >> updateTyp;
    UpdateTyp = updateTyp;
    LinkiOSDE = withScheme(LinkiOSDE);
    LinkWindowsDE = withScheme(LinkWindowsDE);
    LinkiOSEN = withScheme(LinkiOSEN);
    LinkWindowsEN = withScheme(LinkWindowsEN);
    return isComplete(in);
}

QString UpdateInfoReply::toString() const
{
    // The text form leaves out LeadingText and the link texts; the nine placeholders take the nine
    // values in order.
    return QStringLiteral("UpdateInfoReply: UpdateTyp=%1, HeadlineDE=%2, TextDE=%3, LinkiOSDE=%4, "
                          "LinkWindowsDE=%5, HeadlineEN=%6, TextEN=%7, LinkiOSEN=%8, "
                          "LinkWindowsEN=%9")
        .arg(QString::number(UpdateTyp), HeadlineDE, TextDE, LinkiOSDE, LinkWindowsDE, HeadlineEN,
             TextEN, LinkiOSEN, LinkWindowsEN);
}

QString UpdateInfoReply::withScheme(const QString &link)
{
    // Only web links are opened as they come; anything else (no scheme, or a scheme that
    // is not a web one) becomes an http address, so a notice cannot launch other handlers.
    if (link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return link;
    return QStringLiteral("http://") + link;
}
