// The chronicle's scan of an event file from its end, with a block size and a kept length
// small enough that the inputs cross many block borders and hold lines over the kept length.
// What it hands out is checked against a split of the file at its line feeds.
//
// Input: byte 0 the block size (1 to 32), byte 1 the kept length (0 to 15), byte 2 how many
// bytes past the scanned size the device holds (0 to 7), byte 3 after how many reads the
// device fails (1 to 7; 0 never); the rest is the device's content.
#include "FuzzSupport.h"

#include "chrono/ChronoReverseLineReader.h"

#include <QBuffer>

#include <algorithm>

namespace {

constexpr int HeaderBytes = 4;

// A device whose reads fail from a given one on, as a file on a failing disk does.
class FailingBuffer : public QBuffer
{
public:
    FailingBuffer(QByteArray *bytes, int failingRead)
        : QBuffer(bytes)
        , m_failingRead(failingRead)
    { }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failingRead > 0 && ++m_reads >= m_failingRead)
            return -1;
        return QBuffer::readData(data, maxSize);
    }

private:
    const int m_failingRead;
    int m_reads = 0;
};

bool continues(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

// The line the reader should hand out: a line over the kept length is cut before the
// character that holds its byte `kept`, which begins at the nearest byte at most three before
// that is no UTF-8 continuation byte; without one the bytes are no UTF-8 and are cut at the
// kept length.
struct Line
{
    QByteArray kept;
    qint64 start;
    bool cut;
};

Line expectedLine(const QByteArray &line, qint64 start, int kept)
{
    if (line.size() <= kept)
        return {line, start, false};
    int cut = kept;
    for (int at = kept; at >= std::max(0, kept - 3); --at) {
        if (!continues(line.at(at))) {
            cut = at;
            break;
        }
    }
    return {line.left(cut), start, true};
}

// Every line after the first, last first.
QList<Line> expectedLines(const QByteArray &content, int kept)
{
    QList<Line> lines;
    qint64 start = 0;
    bool first = true;
    for (const QByteArray &line : content.split('\n')) {
        if (!first)
            lines.prepend(expectedLine(line, start, kept));
        first = false;
        start += line.size() + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytesOf(data, size);
    const auto header = [&input](int at) { return at < input.size() ? uchar(input.at(at)) : 0; };
    const int blockBytes = 1 + header(0) % 32;
    const int kept = header(1) % 16;
    const int past = header(2) % 8;
    const int failingRead = header(3) % 8;
    QByteArray content = input.mid(HeaderBytes);
    const qint64 scanned = std::max(0, content.size() - past);

    FailingBuffer device(&content, failingRead);
    FUZZ_CHECK(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    ChronoReverseLineReader reader(device, scanned, kept, blockBytes);
    const QList<Line> expected = expectedLines(content.left(int(scanned)), kept);

    int handed = 0;
    while (reader.previousLine()) {
        FUZZ_CHECK(handed < expected.size());
        const Line &line = expected.at(handed);
        FUZZ_CHECK(reader.size() >= 0 && reader.size() <= kept);
        FUZZ_CHECK(QByteArray(reader.data(), reader.size()) == line.kept);
        FUZZ_CHECK(reader.lineStart() == line.start);
        FUZZ_CHECK(reader.wasCut() == line.cut);
        ++handed;
    }
    // Without a failing read every line is handed out; with one, those before it.
    if (failingRead == 0)
        FUZZ_CHECK(handed == expected.size());
    // At line 0 the reader stays there.
    if (handed == expected.size())
        FUZZ_CHECK(!reader.previousLine());
    return 0;
}
