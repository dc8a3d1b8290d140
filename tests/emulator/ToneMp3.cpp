#include "emulator/ToneMp3.h"

#include <algorithm>

namespace lexo::test {

namespace {

// Writes bit fields most significant bit first into a fixed block of bytes.
class BitWriter {
public:
    explicit BitWriter(QByteArray &bytes, int startByte)
        : m_bytes(bytes)
        , m_bit(qsizetype(startByte) * 8)
    {
    }

    void put(quint32 value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            if ((value >> i) & 1U)
                m_bytes[m_bit / 8] = char(quint8(m_bytes[m_bit / 8]) | (0x80U >> (m_bit % 8)));
            ++m_bit;
        }
    }

private:
    QByteArray &m_bytes;
    qsizetype m_bit;
};

// The spectral line carrying the tone: line 9 of the 18 of subband 1, away from the lines the
// decoder's alias reduction mixes with the neighbouring subbands.
constexpr int kToneLine = 18 + 9;
// Quantised magnitude 1 scaled by 2^((gain - 210) / 4), which is about the tone's peak: 0.3 of full
// scale.
constexpr quint32 kGlobalGain = 203;

// The Huffman bits of one granule: the count1 region alone, coded with quadruple table B, whose
// code for the quadruple vwxy is the four bits of 15 - vwxy. Zero quadruples up to the one holding
// the tone line, then that quadruple and the sign bit of its one non-zero value.
constexpr int kLeadingQuads = kToneLine / 4;
constexpr int kToneQuadValue = 1 << (3 - kToneLine % 4); // v = 8, w = 4, x = 2, y = 1
constexpr int kGranuleBits = kLeadingQuads * 4 + 4 + 1;

void writeGranule(BitWriter &w)
{
    for (int i = 0; i < kLeadingQuads; ++i)
        w.put(15, 4);
    w.put(quint32(15 - kToneQuadValue), 4);
    w.put(0, 1); // positive
}

QByteArray frame()
{
    QByteArray bytes(toneMp3FrameBytes, '\0');
    // Header: sync, MPEG-1, Layer III, no CRC; 32 kbit/s, 44.1 kHz, no padding; mono.
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFB);
    bytes[2] = char(0x10);
    bytes[3] = char(0xC0);

    BitWriter side(bytes, 4);
    side.put(0, 9); // main_data_begin: no bit reservoir, the frame's data follows its side info
    side.put(0, 5); // private bits
    side.put(0, 4); // scfsi
    for (int granule = 0; granule < 2; ++granule) {
        side.put(kGranuleBits, 12); // part2_3_length: no scale factors, the Huffman bits below
        side.put(0, 9); // big_values: every value lies in the count1 region
        side.put(kGlobalGain, 8);
        side.put(0, 4); // scalefac_compress: no scale factor bits
        side.put(0, 1); // window_switching_flag: long blocks
        side.put(0, 15); // three big-value table selects
        side.put(0, 4); // region0_count
        side.put(0, 3); // region1_count
        side.put(0, 1); // preflag
        side.put(0, 1); // scalefac_scale
        side.put(1, 1); // count1table_select: table B
    }

    // Main data starts right after the 17 bytes of mono side info: both granules alike.
    BitWriter main(bytes, 4 + 17);
    writeGranule(main);
    writeGranule(main);
    return bytes;
}

} // namespace

QByteArray toneMp3(int milliseconds)
{
    const qint64 samples = qint64(std::max(milliseconds, 1)) * toneMp3SampleRate / 1000;
    // Never fewer than two frames: a decoder fed a lone frame waits for the next header to confirm
    // the stream and gives no sound at all.
    const int frames = std::max(2, int((samples + toneMp3FrameSamples - 1) / toneMp3FrameSamples));
    QByteArray out;
    out.reserve(qsizetype(frames) * toneMp3FrameBytes);
    for (int i = 0; i < frames; ++i)
        out.append(frame());
    return out;
}

} // namespace lexo::test
