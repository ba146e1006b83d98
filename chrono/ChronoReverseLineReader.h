#pragma once

#include <QByteArray>

class QIODevice;

// Hands out the lines of a file from the last one towards the start, reading the file in
// blocks from its end, so that the memory is one block and one kept line whatever the file's
// size. The first line (line 0) is never handed out. A line longer than the kept length is
// scanned to its start without being kept: its first bytes stand for it, cut where a UTF-8
// character begins.
class ChronoReverseLineReader
{
public:
    static constexpr int DefaultBlockBytes = 1024 * 1024;

    // Reads `size` bytes of the device from its start; the device stays the caller's.
    ChronoReverseLineReader(QIODevice &device, qint64 size, int keptLineBytes,
                            int blockBytes = DefaultBlockBytes);

    // Moves to the line before the current one; false at line 0, or when the device could not
    // be read.
    bool previousLine();

    // The current line's kept bytes, without its line feed; valid until the next move.
    const char *data() const { return m_data; }
    int size() const { return m_size; }
    // Whether the line was longer than the kept length.
    bool wasCut() const { return m_cut; }
    // Where the current line starts in the file: the bytes from there to the end are read.
    qint64 lineStart() const { return m_lineStart; }

private:
    bool readBlockBefore();
    void keepFront(const char *begin, int length);
    void setLine(const char *begin, int length, qint64 start);

    QIODevice &m_device;
    const int m_keptLineBytes;
    const int m_blockBytes;
    // The block read last: the file's bytes from m_blockStart; the part before m_blockEnd is
    // not yet handed out.
    QByteArray m_block;
    qint64 m_blockStart;
    int m_blockEnd = 0;
    // The start of the line being collected across blocks (its first kept bytes, plus one
    // byte to find where a character begins) and its whole length so far.
    QByteArray m_front;
    qint64 m_frontLength = 0;
    const char *m_data = nullptr;
    int m_size = 0;
    bool m_cut = false;
    qint64 m_lineStart;
};
