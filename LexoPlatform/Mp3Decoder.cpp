/*
 * Decodes a whole MP3 held in memory into one float buffer. decodeFile() reads the file and calls
 * decode(), which gets a configured handle from openFeed(), feeds it all bytes at once and then
 * reads samples chunk by chunk until the decoder has no more. The rate and channel count come from
 * the decoder's format notice and must not change within a stream.
 */
#include "LexoPlatform/Mp3Decoder.h"

#include "LexoPlatform/AudioError.h"

#include <QFile>

#include <mpg123.h>

#include <algorithm>
#include <memory>

namespace lexo {

namespace {

// Frees the handle on normal return and also when an exception leaves openFeed() or decode().
struct HandleDeleter {
    void operator()(mpg123_handle *handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// With a handle, its own last error is used and `code` is ignored; `code` matters only when no
// handle could be made.
QString errorText(mpg123_handle *handle, int code)
{
    return QString::fromUtf8(handle ? mpg123_strerror(handle) : mpg123_plain_strerror(code));
}

Handle openFeed()
{
    int code = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &code));
    if (!handle)
        throw AudioError::decodeFailed(QStringLiteral("mpg123_new: ") + errorText(nullptr, code));
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Float output at whatever rate and channel count the stream has.
    mpg123_format_none(handle.get());
    const long *rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    // Enabling no encoding but 32-bit float is what lets decode() read its chunks as floats.
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(handle.get()) != MPG123_OK)
        throw AudioError::decodeFailed(QStringLiteral("open: ") + errorText(handle.get(), 0));
    return handle;
}

} // namespace

PcmBuffer Mp3Decoder::decodeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AudioError::decodeFailed(QStringLiteral("open: ") + file.errorString());
    // Checked before readAll(), so an oversized file is not brought into memory; decode() checks
    // again for callers that pass bytes directly.
    if (file.size() > maxInputBytes)
        throw AudioError::decodeFailed(QStringLiteral("file too large: %1 bytes").arg(file.size()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AudioError::decodeFailed(QStringLiteral("read: ") + file.errorString());
    return decode(bytes);
}

PcmBuffer Mp3Decoder::decode(const QByteArray &bytes)
{
    if (bytes.size() > maxInputBytes)
        throw AudioError::decodeFailed(QStringLiteral("data too large: %1 bytes").arg(bytes.size()));
    PcmBuffer out;
    if (bytes.isEmpty())
        return out;
    Handle handle = openFeed();
    mpg123_handle *mh = handle.get();
    // With the total size known, the gapless end in the encoder's Info tag is honoured in feed mode.
    mpg123_set_filesize(mh, off_t(bytes.size()));
    if (mpg123_feed(mh, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size())) != MPG123_OK)
        throw AudioError::decodeFailed(QStringLiteral("feed: ") + errorText(mh, 0));

    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        size_t done = 0;
        const int code = mpg123_read(mh, reinterpret_cast<unsigned char *>(chunk.data()), size_t(chunk.size()), &done);
        // The format is taken before any samples of the same read are counted, so the limit below
        // uses the right rate.
        if (code == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(mh, &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2)
                throw AudioError::decodeFailed(QStringLiteral("unexpected output format"));
            // A rate of 0 means no notice came yet. A repeated notice with equal values passes,
            // but a change from 44100 to 48000 Hz is refused, as a PcmBuffer has only one rate.
            if (out.sampleRate != 0 && (out.sampleRate != int(rate) || out.channels != channels))
                throw AudioError::decodeFailed(QStringLiteral("format changes inside the stream"));
            out.sampleRate = int(rate);
            out.channels = channels;
        }
        if (done > 0) {
            const auto *floats = reinterpret_cast<const float *>(chunk.constData());
            // `done` counts bytes: a full chunk of 65536 gives 16384 floats, which are 8192 stereo
            // frames.
            const qsizetype count = qsizetype(done / sizeof(float));
            const qsizetype old = out.samples.size();
            // Before a format is known, the highest rate and channel count the decoder gives.
            const qint64 perSecond = out.sampleRate > 0 ? qint64(out.sampleRate) * out.channels : 48000 * 2;
            // The limit counts samples of all channels: 120 s at 44100 Hz stereo is 120 * 44100 *
            // 2 = 10584000.
            const qint64 limit = qint64(maxDecodedSeconds) * perSecond;
            // Tested before the resize, so the buffer never grows past the limit; exactly the
            // limit is still accepted.
            if (old + count > limit)
                throw AudioError::decodeFailed(QStringLiteral("longer than %1 s of audio").arg(maxDecodedSeconds));
            out.samples.resize(old + count);
            std::copy_n(floats, count, out.samples.begin() + old);
        }
        if (code == MPG123_OK || code == MPG123_NEW_FORMAT)
            continue;
        if (code == MPG123_NEED_MORE || code == MPG123_DONE)
            break; // everything was fed at once: needing more means the data ended
        throw AudioError::decodeFailed(QStringLiteral("decode: ") + errorText(mh, code));
    }
    // Without a format the samples have no rate or channel count to be played by, so the result is
    // left empty.
    if (out.channels == 0)
        out.samples.clear();
    return out;
}

} // namespace lexo
