/*
 * Tests HttpRequestReader's feed, which reports Complete, Incomplete, Invalid or TooLarge, on
 * whole requests, on one byte at a time and on heads split around the size limit. Further slots
 * cover parseForm's decoding and its rejection of duplicates, and the bytes HttpResponse writes
 * for a redirect. Each _data slot fills rows that QtTest runs through the slot of the same name,
 * once per row.
 */
#include "TestMain.h"

#include "session/HttpRequestReader.h"
#include "session/HttpResponse.h"

using State = HttpRequestReader::State;
// Needed so State can serve as a QTest column type.
Q_DECLARE_METATYPE(HttpRequestReader::State)

class TestHttpRequestReader : public QObject
{
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void bytesArriveInPieces();
    void headLimitDoesNotDependOnTheSplit_data();
    void headLimitDoesNotDependOnTheSplit();
    void forms_data();
    void forms();
    void responseFormat();
};

void TestHttpRequestReader::requests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<State>("state");
    QTest::addColumn<QByteArray>("body");

    // No line end at all, and ten bytes past the head limit, so TooLarge must come without the
    // reader ever seeing the end of the head.
    const QByteArray big(HttpRequestReader::MaxHeadBytes + 10, 'a');
    QTest::newRow("get") << QByteArray("GET /?a=1 HTTP/1.1\r\nHost: x\r\n\r\n") << State::Complete
                         << QByteArray();
    // The body is the first three bytes that Content-Length names, and the trailing EXTRA is left
    // out of it.
    QTest::newRow("post with body")
        << QByteArray("POST /t HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcEXTRA") << State::Complete
        << QByteArray("abc");
    // Only three of nine bytes have arrived, and the body reads empty until the request is
    // complete.
    QTest::newRow("body not yet complete")
        << QByteArray("POST /t HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc") << State::Incomplete
        << QByteArray();
    QTest::newRow("head not yet complete")
        << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n") << State::Incomplete << QByteArray();
    // A single bare line feed makes the request Invalid even though the other lines end in CRLF.
    QTest::newRow("bare line feed")
        << QByteArray("GET / HTTP/1.1\nHost: x\r\n\r\n") << State::Invalid << QByteArray();
    QTest::newRow("absolute target")
        << QByteArray("GET http://x/ HTTP/1.1\r\n\r\n") << State::Invalid << QByteArray();
    QTest::newRow("unknown version")
        << QByteArray("GET / HTTP/2\r\n\r\n") << State::Invalid << QByteArray();
    QTest::newRow("folded header")
        << QByteArray("GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n") << State::Invalid << QByteArray();
    QTest::newRow("chunked body") << QByteArray(
        "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                                  << State::Invalid << QByteArray();
    // Two different Content-Length values make the request Invalid rather than taking either one.
    QTest::newRow("conflicting lengths")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab")
        << State::Invalid << QByteArray();
    QTest::newRow("negative length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n")
                                     << State::Invalid << QByteArray();
    // The oversized length is rejected from the header alone, before any body byte arrives.
    QTest::newRow("body too large")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n") << State::TooLarge
        << QByteArray();
    QTest::newRow("head too large without end") << big << State::TooLarge << QByteArray();
}

void TestHttpRequestReader::requests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(State, state);
    QFETCH(QByteArray, body);

    HttpRequestReader reader;
    QCOMPARE(reader.feed(bytes), state);
    // On every row that is not Complete the expected body is empty.
    QCOMPARE(reader.body(), body);
}

void TestHttpRequestReader::bytesArriveInPieces()
{
    const QByteArray bytes = "POST /token?x=%2F HTTP/1.1\r\nHOST: 127.0.0.1:9\r\n"
                             "Content-Length: 5\r\n\r\nhello";
    HttpRequestReader reader;
    // Every byte but the last leaves the reader Incomplete, here 73 single-byte feeds.
    for (int i = 0; i < bytes.size() - 1; ++i)
        QCOMPARE(reader.feed(bytes.mid(i, 1)), State::Incomplete);
    QCOMPARE(reader.feed(bytes.right(1)), State::Complete);
    QCOMPARE(reader.method(), QByteArray("POST"));
    QCOMPARE(reader.path(), QStringLiteral("/token"));
    // The header was sent as HOST and is looked up as host, so names match without regard to case.
    QCOMPARE(reader.header("host"), QByteArray("127.0.0.1:9"));
    // The query is percent-decoded, %2F to "/", and kept out of path.
    QCOMPARE(reader.query()->value("x"), QStringLiteral("/"));
    QCOMPARE(reader.body(), QByteArray("hello"));
    // Once complete, further bytes change nothing.
    QCOMPARE(reader.feed("more"), State::Complete);
    QCOMPARE(reader.body(), QByteArray("hello"));
}

void TestHttpRequestReader::headLimitDoesNotDependOnTheSplit_data()
{
    QTest::addColumn<int>("headBytes");
    QTest::addColumn<int>("firstRead");
    QTest::addColumn<State>("state");

    // headBytes counts the whole head, its closing blank line included.
    const int max = HttpRequestReader::MaxHeadBytes;
    // A head is Complete only up to max bytes, so max+1, max+3 and max+4 must each give TooLarge.
    for (const int headBytes : {max - 1, max, max + 1, max + 3, max + 4}) {
        const State state = headBytes <= max ? State::Complete : State::TooLarge;
        for (const int firstRead :
             {0, 1, headBytes / 2, headBytes - 4, headBytes - 3, headBytes - 2, headBytes - 1}) {
            // %+d makes row names such as "head of max+3 bytes, first read 1 bytes".
            QTest::addRow("head of max%+d bytes, first read %d bytes", headBytes - max, firstRead)
                << headBytes << firstRead << state;
        }
    }
}

void TestHttpRequestReader::headLimitDoesNotDependOnTheSplit()
{
    QFETCH(int, headBytes);
    QFETCH(int, firstRead);
    QFETCH(State, state);

    const QByteArray start = "GET / HTTP/1.1\r\nX-Padding: ";
    const QByteArray end = "\r\n\r\n";
    // start is 27 bytes and end 4, so the padding is headBytes minus 31 bytes of 'a'.
    const QByteArray head = start + QByteArray(headBytes - start.size() - end.size(), 'a') + end;
    QCOMPARE(head.size(), headBytes);

    HttpRequestReader reader;
    // The first feed's result goes unchecked. Only the state after the remaining bytes is
    // compared.
    if (firstRead > 0)
        reader.feed(head.left(firstRead));
    QCOMPARE(reader.feed(head.mid(firstRead)), state);
}

void TestHttpRequestReader::forms_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    // '+' decodes to a blank, while the next rows show that %2B stays a literal plus.
    QTest::newRow("plus is a blank") << QByteArray("a=b+c") << true << "a"
                                     << "b c";
    QTest::newRow("percent escapes") << QByteArray("r=http%3A%2F%2Fx%2F%3Fy%3D1") << true << "r"
                                     << "http://x/?y=1";
    QTest::newRow("encoded plus") << QByteArray("a=%2B") << true << "a"
                                  << "+";
    QTest::newRow("utf-8") << QByteArray("n=%C3%A4") << true << "n" << QString::fromUtf8("ä");
    // A name without '=' is present with an empty value.
    QTest::newRow("no value") << QByteArray("flag&x=1") << true << "flag"
                              << "";
    // A repeated name rejects the whole form rather than keeping either value, so name and value
    // go unchecked on this row.
    QTest::newRow("duplicate name") << QByteArray("code=1&code=2") << false << "code"
                                    << "";
}

void TestHttpRequestReader::forms()
{
    QFETCH(QByteArray, encoded);
    QFETCH(bool, valid);
    QFETCH(QString, name);
    QFETCH(QString, value);

    // A static call that returns an optional, empty when the form is rejected.
    const auto form = HttpRequestReader::parseForm(encoded);
    QCOMPARE(form.has_value(), valid);
    if (valid) {
        QVERIFY(form->contains(name));
        QCOMPARE(form->value(name), value);
    }
}

void TestHttpRequestReader::responseFormat()
{
    // The blank in the target URL is written as %20 in the Location header.
    HttpResponse response = HttpResponse::redirect(QUrl("http://127.0.0.1:1/?code=a b"));
    response.setHeader("X-Test", "one\r\nInjected: yes");
    const QByteArray bytes = response.toBytes();
    QVERIFY(bytes.startsWith("HTTP/1.1 302 Found\r\n"));
    QVERIFY(bytes.contains("Location: http://127.0.0.1:1/?code=a%20b\r\n"));
    // CR and LF in a header value each become a blank, so the injected text stays inside X-Test
    // and adds no header line.
    QVERIFY(bytes.contains("X-Test: one  Injected: yes\r\n"));
    QVERIFY(bytes.contains("Cache-Control: no-store\r\n"));
    // A redirect has no body: Content-Length 0, then the blank line ends the response.
    QVERIFY(bytes.endsWith(
        "Content-Length: 0\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n"));
}

OSTREL_TEST_MAIN(TestHttpRequestReader)
#include "tst_httprequestreader.moc"
