/*
 * Checks the level meter on generated audio whose decibel value can be worked out by hand, and the
 * recorder device on a machine with no microphone. Each meter test builds raw bytes, passes them
 * to feed() and compares averagePower() with 10 * log10 of the mean square. The device test skips
 * itself where an audio input exists.
 */
#include "LexoPlatform/devices/AudioLevelMeter.h"
#include "LexoPlatform/devices/QtVoiceRecorderDevice.h"

#include "support/MachineSkip.h"
#include "support/TempFolder.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lexo {
namespace {

QAudioFormat format(QAudioFormat::SampleFormat sampleFormat, int channels)
{
    QAudioFormat f;
    f.setSampleRate(44'100);
    f.setChannelCount(channels);
    f.setSampleFormat(sampleFormat);
    return f;
}

// Frames of one 16-bit sample per channel, each channel given by a function of the frame index.
QByteArray int16Frames(int count, const std::vector<std::function<double(int)>> &channels)
{
    // Samples go in interleaved, all channels of one frame before the next frame, so two channels
    // take 4 bytes a frame. Scaling by 32767 keeps 1.0 inside qint16, where 32768 would overflow.
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        for (const auto &channel : channels) {
            const qint16 sample = qint16(std::lround(channel(i) * 32767));
            bytes.append(reinterpret_cast<const char *>(&sample), sizeof sample);
        }
    }
    return bytes;
}

TEST(AudioLevelMeter, ReadsTheAveragePowerOfChannelZeroInDecibels)
{
    // The square's mean square is its amplitude squared: 0.5 gives 10 * log10(0.25) = -6.02. The
    // sine repeats every 100 samples and averages one half, which gives -3.01; the 28 samples left
    // over after 35 periods move that by far less than the 0.05 allowed.
    const auto square = [](double amplitude) { return [=](int i) { return i % 2 ? amplitude : -amplitude; }; };
    const auto sine = [](int i) { return std::sin(2 * std::numbers::pi * 441 * i / 44'100.0); };
    const auto silent = [](int) { return 0.0; };
    struct Case {
        const char *name;
        QByteArray frames;
        int channels;
        float decibels;
    };
    const Case cases[] = {
        { "full-scale square", int16Frames(3528, { square(1.0) }), 1, 0.0f },
        { "half-scale square", int16Frames(3528, { square(0.5) }), 1, -6.02f },
        { "full-scale sine", int16Frames(3528, { sine }), 1, -3.01f },
        { "silence", int16Frames(3528, { silent }), 1, AudioLevelMeter::silence },
        { "loud second channel only", int16Frames(3528, { silent, square(1.0) }), 2, AudioLevelMeter::silence },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AudioLevelMeter meter(format(QAudioFormat::Int16, c.channels));
        meter.feed(c.frames);
        EXPECT_NEAR(meter.averagePower(), c.decibels, 0.05);
    }
}

TEST(AudioLevelMeter, EachReadingCoversTheSamplesSinceTheLastOne)
{
    AudioLevelMeter meter(format(QAudioFormat::Float, 1));
    const float loud[] = { 1.0f, -1.0f, 1.0f, -1.0f };
    const float quiet[] = { 0.1f, -0.1f };
    const QByteArray loudBytes(reinterpret_cast<const char *>(loud), sizeof loud);
    // A sample split across two feeds still counts once.
    meter.feed(QByteArrayView(loudBytes).first(6));
    // The first feed ended two bytes into the second float, so the meter has to keep those two and
    // join them to the first two here.
    meter.feed(QByteArrayView(loudBytes).sliced(6));
    EXPECT_NEAR(meter.averagePower(), 0.0f, 0.01);
    // Amplitude 0.1 alone reads -20; with the four loud samples still counted it would be about
    // -1.7.
    meter.feed(QByteArrayView(reinterpret_cast<const char *>(quiet), sizeof quiet));
    EXPECT_NEAR(meter.averagePower(), -20.0f, 0.01);
    // Nothing new: the last reading holds.
    EXPECT_NEAR(meter.averagePower(), -20.0f, 0.01);
}

// CI machines have no audio input: the real device must say so cleanly instead of failing later.
TEST(QtVoiceRecorderDevice, WithoutAnInputTheMicrophoneIsDeniedAndNoRecorderIsMade)
{
    if (!QMediaDevices::audioInputs().isEmpty())
        LEXO_SKIP_FOR_THIS_MACHINE() << "this machine has an audio input";
    QtVoiceRecorderDevice device;
    EXPECT_EQ(device.authorization(), MicrophoneAuthorization::denied);
    test::TempFolder temp;
    QString failure;
    EXPECT_EQ(device.makeRecorder(temp.filePath(QStringLiteral("r.m4a")), VoiceRecorderSettings {}, failure), nullptr);
    EXPECT_EQ(failure, QStringLiteral("no audio input device"));
}

} // namespace
} // namespace lexo
