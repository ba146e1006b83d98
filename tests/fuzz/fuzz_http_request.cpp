// A request to the redirect listener, as its reader receives it. The first byte is the size
// of the pieces the bytes arrive in (0: all at once); the verdict and what is read must not
// depend on it.
#include "FuzzSupport.h"

#include "session/CustomReplyHandler.h"
#include "session/HttpRequestReader.h"

#include <QUrl>

namespace {

HttpRequestReader::State feedAll(HttpRequestReader &reader, const QByteArray &bytes, int piece)
{
    if (piece <= 0 || bytes.isEmpty())
        return reader.feed(bytes);
    HttpRequestReader::State state = HttpRequestReader::State::Incomplete;
    for (int at = 0; at < bytes.size() && state == HttpRequestReader::State::Incomplete;
         at += piece)
        state = reader.feed(bytes.mid(at, piece));
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = Fuzz::bytesOf(data + 1, size - 1);
    HttpRequestReader whole;
    const HttpRequestReader::State verdict = feedAll(whole, bytes, 0);
    HttpRequestReader pieces;
    FUZZ_CHECK(feedAll(pieces, bytes, data[0]) == verdict);
    if (verdict != HttpRequestReader::State::Complete)
        return 0;
    FUZZ_CHECK(pieces.method() == whole.method() && pieces.target() == whole.target()
               && pieces.body() == whole.body());
    FUZZ_CHECK(whole.body().size() <= HttpRequestReader::MaxBodyBytes);

    // What the listener and the stand-in provider read from a request.
    (void)whole.header("Host");
    (void)whole.header("Content-Type");
    (void)whole.path();
    (void)whole.query();
    (void)whole.formBody();
    const QUrl url(QStringLiteral("http://127.0.0.1:8083") + QString::fromUtf8(whole.target()));
    (void)CustomReplyHandler::queryToMap(url);
    return 0;
}
