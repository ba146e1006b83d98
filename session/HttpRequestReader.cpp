/*
 * Parses one HTTP/1.x request as it arrives in pieces: feed buffers bytes until the head is
 * complete, parseHead checks the request line and headers, and the body is cut to Content-Length.
 * The state only moves from Incomplete to one of the final states and never back, so later feeds
 * change nothing. The accessors and the form parsers read the fields that parseHead and feed
 * filled.
 */
#include "session/HttpRequestReader.h"

#include <QUrl>

namespace {

// Accepts only the HTTP token characters: letters, digits and the listed punctuation; an empty
// text fails.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || QByteArray("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// Rejects control bytes other than tab, and DEL; bytes from 0x80 up pass, so UTF-8 text is kept.
bool isVisibleText(const QByteArray &text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t')
            return false;
        if (u == 0x7f)
            return false;
    }
    return true;
}

} // namespace

HttpRequestReader::State HttpRequestReader::feed(const QByteArray &bytes)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_buffer.append(bytes);

    if (m_headEnd < 0) {
        // The limit counts the head with its closing blank line. Without that line in the
        // buffer yet, the head is longer than all bytes buffered, so the verdict is the same
        // however the bytes are split into reads.
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() >= MaxHeadBytes)
                m_state = State::TooLarge;
            return m_state;
        }
        // Example: a terminator found at 16380 gives a head of 16384 bytes, still allowed; one at
        // 16381 gives 16385, which is TooLarge.
        if (end + 4 > MaxHeadBytes)
            return m_state = State::TooLarge;
        // m_headEnd marks where the body starts and, once set, keeps the head from being searched
        // or parsed a second time.
        m_headEnd = end + 4;
        m_state = parseHead(end);
        if (m_state != State::Incomplete)
            return m_state;
    }

    // Bytes past Content-Length are dropped, so a second request sent on the same connection is
    // never read. With no Content-Length the length is 0 and the request completes right after the
    // head.
    if (m_buffer.size() - m_headEnd >= m_contentLength) {
        m_body = m_buffer.mid(m_headEnd, int(m_contentLength));
        m_buffer.clear();
        m_state = State::Complete;
    }
    return m_state;
}

HttpRequestReader::State HttpRequestReader::parseHead(int headEnd)
{
    // The head is cut before its closing CRLFCRLF, so the last line carries no CR while every
    // earlier one must.
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    // Every line but the last (cut before the blank line) must end in CR: a bare LF is refused.
    QList<QByteArray> trimmed;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const bool last = i == lines.size() - 1;
        if (last != !line.endsWith('\r'))
            return State::Invalid;
        trimmed.append(last ? line : line.chopped(1));
    }

    const QList<QByteArray> requestLine = trimmed.first().split(' ');
    // Exactly three parts separated by single spaces: a double space yields an empty part and
    // fails. The target must be origin-form, beginning with '/'.
    if (requestLine.size() != 3 || !isToken(requestLine.at(0)) || !requestLine.at(1).startsWith('/')
        || !isVisibleText(requestLine.at(1))
        || (requestLine.at(2) != "HTTP/1.1" && requestLine.at(2) != "HTTP/1.0")) {
        return State::Invalid;
    }
    m_method = requestLine.at(0);
    m_target = requestLine.at(1);

    bool haveLength = false;
    for (int i = 1; i < trimmed.size(); ++i) {
        const QByteArray &line = trimmed.at(i);
        const int colon = line.indexOf(':');
        // Folded continuation lines are obsolete and a known smuggling vector.
        if (colon <= 0 || !isToken(line.left(colon)))
            return State::Invalid;
        // Names are stored lower-cased so header() can find them by comparing bytes.
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!isVisibleText(value))
            return State::Invalid;
        // Any Transfer-Encoding is refused, so the body length can only come from Content-Length.
        if (name == "transfer-encoding")
            return State::Invalid;
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            // An explicit plus sign is refused, so each length has one spelling. Repeats must
            // agree: 5 and 5 pass, 5 and 6 are Invalid.
            if (!ok || length < 0 || value.startsWith('+')
                || (haveLength && length != m_contentLength))
                return State::Invalid;
            if (length > MaxBodyBytes)
                return State::TooLarge;
            m_contentLength = length;
            haveLength = true;
        }
        m_headers.append({name, value});
    }
    return State::Incomplete;
}

QByteArray HttpRequestReader::header(const QByteArray &name) const
{
    const QByteArray wanted = name.toLower();
    for (const auto &entry : m_headers) {
        if (entry.first == wanted)
            return entry.second;
    }
    return {};
}

QString HttpRequestReader::path() const
{
    const int question = m_target.indexOf('?');
    const QByteArray raw = question < 0 ? m_target : m_target.left(question);
    return QUrl::fromPercentEncoding(raw);
}

std::optional<HttpRequestReader::Form> HttpRequestReader::query() const
{
    const int question = m_target.indexOf('?');
    // Without a '?' the empty query parses to an empty form, not to nullopt.
    return parseForm(question < 0 ? QByteArray() : m_target.mid(question + 1));
}

std::optional<HttpRequestReader::Form> HttpRequestReader::formBody() const
{
    return parseForm(m_body);
}

std::optional<HttpRequestReader::Form> HttpRequestReader::parseForm(const QByteArray &encoded)
{
    Form result;
    const QList<QByteArray> pairs = encoded.split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        const int equals = pair.indexOf('=');
        QByteArray name = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // '+' becomes a space before percent-decoding, so an encoded %2B still comes out as a
        // literal plus.
        name.replace('+', ' ');
        value.replace('+', ' ');
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(name));
        // Duplicates are compared after decoding: "a=1&%61=2" is refused just like "a=1&a=2".
        // Empty pairs such as in "a=1&&b=2" are skipped, and a name without '=' gets an empty
        // value.
        if (result.contains(key))
            return std::nullopt;
        result.insert(key, QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return result;
}
