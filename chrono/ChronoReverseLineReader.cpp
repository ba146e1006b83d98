#include "chrono/ChronoReverseLineReader.h"

#include <QIODevice>

#include <algorithm>

ChronoReverseLineReader::ChronoReverseLineReader(QIODevice &device, qint64 size, int keptLineBytes,
                                                 int blockBytes)
    : m_device(device)
    , m_keptLineBytes(keptLineBytes)
    , m_blockBytes(std::max(1, blockBytes))
    , m_blockStart(std::max<qint64>(0, size))
    , m_lineStart(m_blockStart)
{ }

bool ChronoReverseLineReader::previousLine()
{
    for (;;) {
        const int feed = m_blockEnd > 0 ? m_block.lastIndexOf('\n', m_blockEnd - 1) : -1;
        if (feed >= 0) {
            const int start = feed + 1;
            const char *begin = m_block.constData() + start;
            const int length = m_blockEnd - start;
            m_blockEnd = feed;
            if (m_frontLength == 0) {
                setLine(begin, length, m_blockStart + start);
            } else {
                // The line began in this block and went on in the blocks read before.
                keepFront(begin, length);
                setLine(m_front.constData(), m_front.size(), m_blockStart + start);
                m_frontLength = 0;
            }
            return true;
        }
        // What is left of the block belongs to a line that began further up; at the file's
        // start that line is line 0.
        if (m_blockStart == 0)
            return false;
        keepFront(m_block.constData(), m_blockEnd);
        if (!readBlockBefore())
            return false;
    }
}

bool ChronoReverseLineReader::readBlockBefore()
{
    const qint64 start = std::max<qint64>(0, m_blockStart - m_blockBytes);
    const int length = int(m_blockStart - start);
    m_blockEnd = 0;
    if (!m_device.seek(start))
        return false;
    m_block.resize(length);
    if (m_device.read(m_block.data(), length) != length)
        return false;
    m_blockStart = start;
    m_blockEnd = length;
    return true;
}

// Puts bytes in front of the line being collected and keeps only its first bytes: one more
// than are kept, to see whether the cut splits a character.
void ChronoReverseLineReader::keepFront(const char *begin, int length)
{
    if (m_frontLength == 0)
        m_front.resize(0);
    m_frontLength += length;
    const int keep = m_keptLineBytes + 1;
    if (length >= keep) {
        m_front = QByteArray(begin, keep);
        return;
    }
    m_front.prepend(begin, length);
    if (m_front.size() > keep)
        m_front.truncate(keep);
}

// `length` bytes are readable from `begin`; over the kept length there is at least one more.
void ChronoReverseLineReader::setLine(const char *begin, int length, qint64 start)
{
    m_lineStart = start;
    m_data = begin;
    m_cut = length > m_keptLineBytes;
    if (!m_cut) {
        m_size = length;
        return;
    }
    // Cut before the character that the kept length would split: a UTF-8 character has at
    // most three continuation bytes (10xxxxxx). Longer runs are no UTF-8; they are cut as they
    // stand.
    const auto continues = [begin](int at) { return (uchar(begin[at]) & 0xC0) == 0x80; };
    int cut = m_keptLineBytes;
    for (int step = 0; step < 3 && cut > 0 && continues(cut); ++step)
        --cut;
    m_size = continues(cut) ? m_keptLineBytes : cut;
}
