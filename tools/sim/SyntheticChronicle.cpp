/*
 * Produces a chronicle event text of at least a requested size and stores it as a single zip
 * entry. generate seeds one mt19937 and loops: each pass draws a record kind, and the local begin
 * lambda advances a simulated clock, writes the key and a timestamp from stamp, and returns a
 * LineWriter that appends the fields to the same buffer. Once the clock passes 18:00, a P_OFF/P_ON
 * pair moves the clock to the next day. writeZipped hands the finished buffer to libzip.
 */
#include "tools/sim/SyntheticChronicle.h"

#include <QFile>

#include <cstdio>
#include <random>

#include <zip.h>

namespace {

// Appends ';'-prefixed fields straight into a buffer it only references, so the buffer must
// outlive the writer; the line terminator is left to the caller.
class LineWriter
{
public:
    explicit LineWriter(QByteArray &out)
        : m_out(out)
    { }

    LineWriter &field(const char *text)
    {
        m_out += ';';
        m_out += text;
        return *this;
    }
    LineWriter &field(int value)
    {
        m_out += ';';
        m_out += QByteArray::number(value);
        return *this;
    }

private:
    QByteArray &m_out;
};

// YYMMDD_hhmmssmmm of the day index and the milliseconds since midnight.
QByteArray stamp(int day, qint64 ms)
{
    // The year is fixed and every month has 28 days: for day 30 with ms 28801234 (08:00:01.234),
    // month is 1+(30/28)%12 = 2 and dayOfMonth is 1+30%28 = 3, which gives "250203_080001234".
    const int year = 25;
    const int month = 1 + (day / 28) % 12;
    const int dayOfMonth = 1 + day % 28;
    const unsigned hours = unsigned(ms / 3600000 % 24);
    const unsigned minutes = unsigned(ms / 60000 % 60);
    const unsigned seconds = unsigned(ms / 1000 % 60);
    const unsigned millis = unsigned(ms % 1000);
    char text[40];
    std::snprintf(text, sizeof text, "%02d%02d%02d_%02u%02u%02u%03u", year, month, dayOfMonth,
                  hours, minutes, seconds, millis);
    // Each value fits its field width (month ≤12, day ≤28, hours <24), so the text is exactly
    // 6+1+9 = 16 characters.
    return QByteArray(text, 16);
}

} // namespace

QByteArray SyntheticChronicle::generate(qint64 bytes, quint32 seed)
{
    std::mt19937 random(seed);
    // Both bounds are inclusive; a fresh distribution per call draws from the shared engine.
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    QByteArray out;
    // The 256 bytes of slack cover the last line running past the target; the cap keeps the value
    // within the int range that reserve takes.
    out.reserve(int(qMin<qint64>(bytes + 256, 0x7fff0000)));
    out += "QUILO3;100234;1.5.2;Chrono\n";
    static const char *const cutModes[] = {"CUT_G", "CUT_B", "CUT_C", "CUT_D1"};
    int day = 0;
    // Each day's clock starts at 07:00.
    qint64 ms = 7 * 3600000;
    // The check runs only between lines, so the result ends on a whole line and may exceed bytes
    // by up to one line.
    while (out.size() < bytes) {
        const auto begin = [&](const char *key) {
            // Every record moves the clock forward by 50 ms to 20 s.
            ms += pick(50, 20000);
            if (ms >= 18 * 3600000) {
                out += "P_OFF;" + stamp(day, ms) + '\n';
                ++day;
                // The next day starts at a random time between 07:00 and 08:00, after the P_OFF
                // that is stamped at the old day's late time.
                ms = 7 * 3600000 + pick(0, 3600000);
                out += "P_ON;" + stamp(day, ms) + '\n';
            }
            out += key;
            out += ';';
            out += stamp(day, ms);
            return LineWriter(out);
        };
        // The bands of kind weight the records: HF_STA and HF_STO 30% each, NM_TELE1 10%, the two
        // UI settings and ERR_MSG 6% each, and NOTE_MSG, APC_STA and UI_NOTE 4% each.
        const int kind = pick(0, 99);
        if (kind < 30) {
            begin("HF_STA")
                .field(pick(30, 55))
                .field(pick(28, 50))
                .field(pick(1, 4))
                .field(pick(1, 40))
                .field(cutModes[pick(0, 3)])
                .field(pick(10, 99))
                .field(pick(80, 160));
        } else if (kind < 60) {
            // A comma-decimal duration such as "12,3s".
            const QByteArray duration
                = QByteArray::number(pick(0, 30)) + ',' + QByteArray::number(pick(0, 9)) + 's';
            // Measured values go out as text fields with their unit attached, for example "1500W"
            // or "250mA".
            begin("HF_STO")
                .field(duration.constData())
                .field(pick(30, 55))
                .field(pick(28, 50))
                .field((QByteArray::number(pick(100, 3000)) + 'W').constData())
                .field((QByteArray::number(pick(50, 2000)) + 'W').constData())
                .field((QByteArray::number(pick(100, 900)) + 'V').constData())
                .field((QByteArray::number(pick(100, 3000)) + "mA").constData())
                .field((QByteArray::number(pick(1, 5000)) + 'J').constData())
                .field(pick(80, 160));
        } else if (kind < 70) {
            begin("NM_TELE1")
                .field(pick(0, 500))
                .field(pick(0, 500))
                .field(pick(0, 99))
                .field(pick(0, 500));
        } else if (kind < 76) {
            begin("UI_CUTMODE").field("UI").field(pick(1, 4)).field(pick(0, 8));
        } else if (kind < 82) {
            begin("UI_COAGEFFEKT").field("UI").field(pick(1, 4)).field(pick(1, 9));
        } else if (kind < 88) {
            // A handful of distinct errors, repeated, as a real chronicle has them.
            begin("ERR_MSG").field(pick(10, 14)).field(pick(30, 34));
        } else if (kind < 92) {
            begin("NOTE_MSG").field(29).field(pick(0, 3)).field(80).field(pick(0, 20)).field(2);
        } else if (kind < 96) {
            begin("APC_STA").field(
                (QByteArray::number(pick(1, 9)) + '.' + QByteArray::number(pick(0, 9)))
                    .constData());
        } else {
            begin("UI_NOTE").field("Kontrolle").field("nach").field("Wartung");
        }
        // Closes the line that begin opened; LineWriter never writes the newline.
        out += '\n';
    }
    return out;
}

bool SyntheticChronicle::writeZipped(const QString &archivePath, const QString &entryName,
                                     const QByteArray &bytes)
{
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // With freep 0 libzip neither copies nor frees the bytes; it reads them at zip_close, which
    // runs while the caller's buffer is still alive.
    zip_source_t *source
        = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source
        || zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        // A source that zip_file_add refused still belongs to the caller, so it is freed here
        // before the archive is dropped unwritten.
        zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    // zip_close does the actual write; when it fails the archive handle remains open and has to be
    // discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}
