#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Builds a contact message: one multipart/mixed MIME message with a base64 text part and a
// base64 part per attachment, CR LF line ends throughout. No I/O beyond reading the
// attachment files.
class MailComposer
{
public:
    // Whether the whole text is an address of the form the composer accepts; no CR or LF
    // passes, so a server-supplied address can never end the headers early.
    static bool isAddress(const QString &address);

    bool setFrom(const QString &address);
    bool addRecipient(const QString &address);
    void setSubject(const QString &subject) { m_subject = subject; }
    void setBody(const QString &body) { m_body = body; }
    void addAttachment(const QString &path);
    void clear();

    // False, with out empty, without a recipient or a from address.
    bool compose(QByteArray &out) const;

    QString from() const { return m_from; }
    QStringList recipients() const { return m_recipients; }
    QStringList attachments() const { return m_attachments; }

    // The "Subject" header's value: RFC 2047 "B" words of at most 36 bytes for the first and
    // 42 for each further one, cut at UTF-8 character boundaries, each ending in CR LF and
    // each further one folded with a leading blank.
    static QByteArray encodeSubject(const QString &subject);
    // The Content-Disposition "filename" parameter for the text after the path's last "/":
    // as it is when a MIME token, quoted when printable ASCII, RFC 2231 otherwise.
    static QByteArray filenameParameter(const QString &path);

private:
    QString m_from;
    QString m_subject;
    QString m_body;
    QStringList m_recipients;
    QStringList m_attachments;
};
