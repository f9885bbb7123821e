/*
 * Turns a picture of palette indices into the bytes of a GIF: header, colour table, one image
 * covering the whole screen, and its LZW data cut into blocks. EncodeGif() checks the input first,
 * because CompressLzw() relies on it: it reads the first index unasked and takes each index for a
 * code below the clear code.
 */
#include "gifwriter.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace {

// GIF numbers are 16 bits, low byte first: 476 (0x01dc) becomes dc 01. Higher bits are dropped.
void PutWord(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Packs variable-width codes least significant bit first, as GIF wants.
class BitPacker
{
public:
    // At most 7 bits wait from the call before, so with codes of up to 12 bits the buffer never
    // holds more than 19. The codes 4, 1 and 5 at 3 bits make 332: byte 0x4c goes out and one bit
    // waits.
    void Put(int code, int width)
    {
        m_buffer |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray Finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_buffer & 0xff));
        m_buffer = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_bits = 0;
};

// Grows a run while the table knows it, then writes the run's code and stores the run plus the
// next index as a new code. With a minimum size of 2, the indices 1 1 1 become 4 (clear), 1, 6
// (the run 1 1, just stored), 5 (end).
QByteArray CompressLzw(const QByteArray &indices, int minCodeSize)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    constexpr int maxCodes = 4096;

    BitPacker packer;
    QHash<quint32, int> table; // (prefix code << 8 | next index) -> code
    int nextCode = endCode + 1;
    int codeSize = minCodeSize + 1;
    packer.Put(clearCode, codeSize);

    int prefix = quint8(indices.at(0));
    for (qsizetype i = 1; i < indices.size(); ++i) {
        const quint8 symbol = quint8(indices.at(i));
        const quint32 key = quint32(prefix) << 8 | symbol;
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        packer.Put(prefix, codeSize);
        if (nextCode < maxCodes) {
            table.insert(key, nextCode++);
            // The decoder learns each code one step later; widen once the
            // code just added no longer fits the current width.
            if (nextCode - 1 == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            // The table is full at 4096 codes. The clear code still goes out at the old width;
            // only after it do both sides start again with short codes.
            packer.Put(clearCode, codeSize);
            table.clear();
            nextCode = endCode + 1;
            codeSize = minCodeSize + 1;
        }
        prefix = symbol;
    }
    packer.Put(prefix, codeSize);
    packer.Put(endCode, codeSize);
    return packer.Finish();
}

} // namespace

QByteArray EncodeGif(int width, int height, const QList<QRgb> &palette,
                     const QByteArray &indices)
{
    int sizeField = 0;
    while ((2 << sizeField) < palette.size())
        ++sizeField;
    if ((2 << sizeField) != palette.size() || sizeField > 7)
        throw std::invalid_argument("GIF palette size must be a power of two from 2 to 256");
    // The product is taken in qsizetype so that it can't overflow an int. An empty picture has no
    // first index to start the compression with.
    if (indices.size() != qsizetype(width) * height || indices.isEmpty())
        throw std::invalid_argument("GIF picture size does not match its indices");
    for (const char index : indices) {
        // With 128 colours the clear code is 128, so an index that large would be read as a
        // command.
        if (quint8(index) >= palette.size())
            throw std::invalid_argument("GIF index outside the palette");
    }

    QByteArray out("GIF89a");
    PutWord(out, width);
    PutWord(out, height);
    // The size field counts as a power of two: 128 colours give 6, and the byte is 0xf6.
    out.append(char(0x80 | (7 << 4) | sizeField)); // global table, 8 bits a primary
    out.append(char(0));                            // background index
    out.append(char(0));                            // square pixels
    for (const QRgb colour : palette) {
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }

    out.append(char(0x2c));
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, width);
    PutWord(out, height);
    out.append(char(0)); // no local table, not interlaced

    // GIF allows no code size below 2, even for two colours; 128 colours give 7.
    const int minCodeSize = std::max(2, sizeField + 1);
    out.append(char(minCodeSize));
    const QByteArray data = CompressLzw(indices, minCodeSize);
    // Each block is led by its length in one byte, hence the limit: 600 bytes go out as 255, 255
    // and 90.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype length = std::min<qsizetype>(255, data.size() - at);
        out.append(char(length));
        out.append(data.mid(at, length));
    }
    out.append(char(0));    // end of the image data
    out.append(char(0x3b)); // trailer
    return out;
}
