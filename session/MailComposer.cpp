/*
 * Builds a multipart/mixed MIME message in memory from a sender, recipients, subject, body and
 * attachment paths set on a MailComposer. The setters accept only addresses that addressPattern
 * matches whole, and keep each recipient and attachment path once. compose writes the headers, a
 * base64 text part and one base64 part per attachment that opens, all with CR LF line ends.
 * encodeSubject and filenameParameter shape the two header values that can carry arbitrary text,
 * so none of that text reaches a header raw.
 */
#include "session/MailComposer.h"

#include "core/Logger.h"
#include "core/SafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QByteArray kCrLf("\r\n");
constexpr int kBase64LineLength = 72;
constexpr int kHeaderNameLength = 9; // "Subject: "
// Chunks are counted in bytes before base64: (60 - 9) / 4 = 12 groups of 3 gives 36 bytes, which
// encode to 48 characters. With "=?utf-8?B?" and "?=" that makes a 60-character word, and after
// "Subject: " a 69-character line.
constexpr int kFirstChunk = (60 - kHeaderNameLength) / 4 * 3;
// 59 leaves room for the folding blank: 59 / 4 = 14 groups gives 42 bytes and 56 base64
// characters. That makes a 68-character word, and with the blank again a 69-character line.
constexpr int kFurtherChunk = 59 / 4 * 3;

const QRegularExpression &addressPattern()
{
    // Anchored at both ends of the text: "$" alone would also match before a final "\n".
    // Both cases are spelt out: a case-insensitive match would also take letters that only
    // fold to ASCII ones (the Kelvin sign, the long s), which then went into the headers raw.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}")));
    return pattern;
}

// Empty data adds no line at all; otherwise each 72 characters of base64, and the shorter rest,
// end in CR LF.
void appendBase64Lines(QByteArray &out, const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    for (int i = 0; i < encoded.size(); i += kBase64LineLength) {
        out += encoded.mid(i, kBase64LineLength);
        out += kCrLf;
    }
}

// True for the 10xxxxxx bytes that continue a UTF-8 sequence; a cut in front of one would split a
// character.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Refuses controls, the blank, DEL and every non-ASCII byte, then the listed separators, none of
// which may stand in an unquoted parameter value.
bool isTokenChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F)
        return false;
    return !QByteArray("()<>@,;:\\\"/[]?=").contains(c);
}

} // namespace

bool MailComposer::isAddress(const QString &address)
{
    return addressPattern().match(address).hasMatch();
}

bool MailComposer::setFrom(const QString &address)
{
    if (!isAddress(address))
        return false;
    m_from = address;
    return true;
}

// Adding the same text again still returns true but leaves one entry; a rejected address leaves
// the list unchanged.
bool MailComposer::addRecipient(const QString &address)
{
    if (!isAddress(address))
        return false;
    if (!m_recipients.contains(address))
        m_recipients.append(address);
    return true;
}

void MailComposer::addAttachment(const QString &path)
{
    if (!m_attachments.contains(path))
        m_attachments.append(path);
}

void MailComposer::clear()
{
    m_from.clear();
    m_subject.clear();
    m_body.clear();
    m_recipients.clear();
    m_attachments.clear();
}

QByteArray MailComposer::encodeSubject(const QString &subject)
{
    const QByteArray bytes = subject.toUtf8();
    QByteArray out;
    int start = 0;
    bool first = true;
    do {
        // Example of the back-off below: if a three-byte character sits at bytes 34 to 36 of the
        // first chunk, byte 36 and then byte 35 are continuations. length drops from 36 to 34, and
        // the character opens the next word.
        int length = qMin(first ? kFirstChunk : kFurtherChunk, bytes.size() - start);
        // Never split a character across two words.
        while (length > 0 && start + length < bytes.size()
               && isContinuationByte(bytes.at(start + length)))
            --length;
        if (length == 0 && start < bytes.size()) // not UTF-8 at all: cannot happen from QString
            length = 1;
        if (!first)
            out += ' ';
        out += "=?utf-8?B?" + bytes.mid(start, length).toBase64() + "?=" + kCrLf;
        start += length;
        first = false;
    } while (start < bytes.size());
    return out;
}

QByteArray MailComposer::filenameParameter(const QString &path)
{
    // lastIndexOf gives -1 when there is no "/", so mid(0) keeps the whole path. A path ending in
    // "/" gives an empty name, which is no token but is printable, and so becomes filename="".
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QByteArray utf8 = name.toUtf8();
    bool token = !utf8.isEmpty();
    bool printable = true;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        token = token && isTokenChar(c);
        printable = printable && u >= 0x20 && u < 0x7F;
    }
    if (token)
        return "filename=" + utf8;
    if (printable) {
        QByteArray quoted = utf8;
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslashes just put in front of quotes.
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        return "filename=\"" + quoted + '"';
    }
    // Non-ASCII and control characters travel percent-encoded, never raw in a header.
    return "filename*=utf-8''" + utf8.toPercentEncoding();
}

bool MailComposer::compose(QByteArray &out) const
{
    out.clear();
    if (m_recipients.isEmpty() || m_from.isEmpty())
        return false;

    // A fresh UUID for each message. Body and attachments go out as base64, whose alphabet has no
    // "-", so no encoded line can form a "--" delimiter.
    const QByteArray boundary
        = "boundary" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    out += "MIME-Version: 1.0" + kCrLf;
    out += "From: " + m_from.toUtf8() + kCrLf;
    out += "To: " + m_recipients.join(QLatin1Char(',')).toUtf8() + kCrLf;
    out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + kCrLf;
    // encodeSubject ends every word in CR LF itself, so nothing is appended here.
    out += "Subject: " + encodeSubject(m_subject);
    out += "Content-Type: multipart/mixed; boundary=" + boundary + kCrLf + kCrLf;
    out += "--" + boundary + kCrLf;
    out += "Content-Type: text/plain; charset=utf-8" + kCrLf;
    out += "Content-Transfer-Encoding: base64" + kCrLf + kCrLf;
    appendBase64Lines(out, m_body.toUtf8());
    for (const QString &path : m_attachments) {
        QFile file;
        QString reason;
        // An attachment that cannot be opened is logged and left out; the message is still
        // composed, and compose returns true.
        if (!SafeFile::openRegular(path, file, &reason)) {
            Logger::error(QStringLiteral("MailComposer::compose")
                          + QStringLiteral(": attachment %1 left out (%2)").arg(path, reason));
            continue;
        }
        const QByteArray content = file.readAll();
        out += "--" + boundary + kCrLf;
        out += "Content-Type: application/octet-stream" + kCrLf;
        out += "Content-Transfer-Encoding: base64" + kCrLf;
        out += "Content-Disposition: attachment; " + filenameParameter(path) + kCrLf + kCrLf;
        appendBase64Lines(out, content);
    }
    // The closing delimiter, with "--" after the boundary, follows the last part.
    out += "--" + boundary + "--" + kCrLf;
    return true;
}
