/*
 * Decodes a clip whole, boosts quiet samples, stretches them to the user's speech rate and hands
 * the result to the sound output. Two pieces of state belong to the current clip: a one-shot that
 * reports whether it started, and a callback for its end. A new play, a stop or a signal from the
 * output takes them out, so each is settled at most once. Boosts are remembered by file name
 * across clips.
 */
#include "LexoServices/audio/AudioClipPlayer.h"

#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/PcmPlaying.h"
#include "LexoPlatform/TempoStretcher.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/audio/RemoteTTSError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <algorithm>
#include <cmath>

namespace lexo {

AudioClipPlayer::AudioClipPlayer(const UserDefaults &defaults, std::unique_ptr<PcmPlaying> output, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_output(std::move(output))
{
    connect(m_output.get(), &PcmPlaying::started, this, [this] { settleStart(std::nullopt); });
    connect(m_output.get(), &PcmPlaying::playedBack, this, &AudioClipPlayer::onClipOver);
    connect(m_output.get(), &PcmPlaying::playbackFailed, this, &AudioClipPlayer::onOutputFailed);
}

AudioClipPlayer::~AudioClipPlayer()
{
    // Releases code still waiting in started(); the end callback is not called.
    settleStart(std::nullopt);
}

double AudioClipPlayer::play(const QUrl &url, std::function<void()> onFinished)
{
    // The old clip is silenced before anything that can throw, so a file that fails to decode
    // leaves no sound, no callback and no pending start.
    m_onFinished = nullptr; // whatever sounded is now stale, its end included
    settleStart(std::nullopt);
    m_output->stop();
    const double rate = speechRate();

    PcmBuffer buffer = Mp3Decoder::decodeFile(url.toLocalFile());
    if (buffer.frameCount() <= 0)
        throw RemoteTTSError::emptyAudio();

    const QString key = url.fileName();
    const auto cached = m_gainCache.constFind(key);
    const float gain = cached != m_gainCache.constEnd() ? *cached : loudnessGain(measureLevels(buffer));
    // A boost of 0 is stored as well, so a loud clip is not measured again. The key is the bare
    // file name: call forgetGain() when the contents behind a name change.
    m_gainCache.insert(key, gain);

    // Taken before the tempo change, which alters the length of what is played.
    const double duration = buffer.duration();
    if (gain > 0.0f) {
        // Decibels to an amplitude factor: 6 dB gives about 2.0 and 12 dB about 3.98.
        const float factor = std::pow(10.0f, gain / 20.0f);
        for (float &sample : buffer.samples)
            sample *= factor;
    }
    m_output->load(TempoStretcher::changeTempo(buffer, rate));
    m_output->playFromStart();

    // Set only once the output accepted the clip, so a throw from it leaves neither a waiter nor a
    // callback behind.
    m_start = std::make_shared<Start>();
    m_onFinished = std::move(onFinished);
    return duration;
}

QCoro::Task<> AudioClipPlayer::started()
{
    // The local copy keeps the one-shot alive after settleStart() drops the member, and nothing
    // after the wait touches the player. An already settled start returns at once, its outcome no
    // longer kept, so await this directly after play().
    const std::shared_ptr<Start> start = m_start;
    if (!start)
        co_return;
    co_await start->wait();
    if (const std::optional<AudioError::Kind> failure = start->value())
        throw AudioError::ofKind(*failure, QStringLiteral("the sound output did not start the clip"));
}

void AudioClipPlayer::stop()
{
    m_onFinished = nullptr;
    settleStart(std::nullopt);
    m_output->stop();
}

void AudioClipPlayer::settleStart(std::optional<AudioError::Kind> failure)
{
    // Detached before it is finished, so a waiter that resumes and plays another clip does not
    // have its new start cleared.
    if (const std::shared_ptr<Start> start = std::exchange(m_start, nullptr))
        start->finish(failure);
}

void AudioClipPlayer::onOutputFailed(AudioError::Kind reason)
{
    // A clip the output lost or never started (the sound server went away, or did not answer) is
    // over: nothing more of it will sound. A start still awaited hears why.
    settleStart(reason);
    onClipOver();
}

void AudioClipPlayer::forgetGain(const QUrl &url)
{
    m_gainCache.remove(url.fileName());
}

std::optional<float> AudioClipPlayer::cachedGain(const QUrl &url) const
{
    const auto found = m_gainCache.constFind(url.fileName());
    if (found == m_gainCache.constEnd())
        return std::nullopt;
    return *found;
}

void AudioClipPlayer::onClipOver()
{
    // The output only reports the end or loss of the clip it was last started with; a callback is
    // pending only while that clip is the current one (a play or stop clears it).
    if (!m_onFinished)
        return;
    // Moved out before the call: the callback may start the next clip and install its own, which
    // clearing afterwards would wipe.
    const std::function<void()> onFinished = std::exchange(m_onFinished, nullptr);
    onFinished();
}

double AudioClipPlayer::speechRate() const
{
    bool ok = false;
    const double stored = m_defaults.value(LexoSettingsKeys::audioSpeechRate).toDouble(&ok);
    // A missing, non-numeric, zero or negative setting means normal speed.
    return ok && stored > 0.0 ? stored : 1.0;
}

std::optional<AudioClipPlayer::Levels> AudioClipPlayer::measureLevels(const PcmBuffer &buffer)
{
    const qint64 frames = buffer.frameCount();
    if (frames <= 0 || buffer.channels <= 0)
        return std::nullopt;
    // Squares are averaged per channel, then across channels. A constant 0.5 on one stereo channel
    // and silence on the other gives means 0.25 and 0, so RMS is sqrt(0.125), about 0.354, with
    // peak 0.5.
    float sumOfMeans = 0.0f;
    float peak = 0.0f;
    for (int channel = 0; channel < buffer.channels; ++channel) {
        double squares = 0.0;
        float channelPeak = 0.0f;
        for (qint64 frame = 0; frame < frames; ++frame) {
            // Samples are interleaved: in stereo, frame 3 of channel 1 is sample 7.
            const float sample = buffer.samples[frame * buffer.channels + channel];
            squares += double(sample) * double(sample);
            channelPeak = std::max(channelPeak, std::abs(sample));
        }
        sumOfMeans += float(squares / double(frames));
        peak = std::max(peak, channelPeak);
    }
    return Levels { std::sqrt(sumOfMeans / float(buffer.channels)), peak };
}

float AudioClipPlayer::loudnessGain(const std::optional<Levels> &levels)
{
    // Silence would send log10 to minus infinity and the boost to the cap, so it gets none.
    if (!levels || !(levels->rms > 0.0f) || !(levels->peak > 0.0f))
        return 0.0f;
    const float toTarget = -16.0f - 20.0f * std::log10(levels->rms);
    const float toPeakLimit = -1.0f - 20.0f * std::log10(levels->peak);
    // The stricter limit wins. RMS 0.05 (-26 dBFS) asks for 10 dB, but peak 0.5 (-6 dBFS) allows
    // about 5, so the boost is about 5 dB.
    const float gain = std::min(toTarget, toPeakLimit);
    if (!(gain > 0.0f))
        return 0.0f; // never attenuated; NaN too
    return std::min(gain, 12.0f);
}

} // namespace lexo
