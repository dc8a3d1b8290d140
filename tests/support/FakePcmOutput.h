#pragma once

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/PcmPlaying.h"

#include <QList>

#include <optional>

namespace lexo::test {

// A sound output without a device: records what it is asked to do. `failStart` makes playFromStart
// throw as a machine without sound does, `startError` with that error; a play it takes reports its
// start from the event loop, or with `refuseLater` fails then for that reason, as a sound server that
// went away or did not answer in time; `finish()` reports the clip played to its end,
// `lose()` the clip lost midway (for a reason), as when the sound server goes away or stops
// answering. With `joins` it takes appended clips while it plays (`appended`, each with its pause),
// and finish() then ends one clip at a time.
class FakePcmOutput : public PcmPlaying {
public:
    using PcmPlaying::PcmPlaying;

    void playAsClicks() override
    {
        if (loadsBeforePlayedAsClicks < 0)
            loadsBeforePlayedAsClicks = loads;
    }
    void load(PcmBuffer clip) override
    {
        playing = false;
        appended.clear();
        loaded = std::move(clip);
        ++loads;
    }
    void playFromStart() override
    {
        ++starts;
        if (failStart)
            throw AudioError::noOutputDevice();
        if (startError)
            throw *startError;
        playing = true;
        QMetaObject::invokeMethod(
            this,
            [this, start = starts] {
                if (start != starts || !playing)
                    return;
                if (!refuseLater) {
                    Q_EMIT started();
                    return;
                }
                playing = false;
                Q_EMIT playbackFailed(*refuseLater);
            },
            Qt::QueuedConnection);
    }
    void stop() override
    {
        if (playing)
            ++stops;
        playing = false;
        appended.clear();
    }
    [[nodiscard]] bool append(const PcmBuffer &clip, std::chrono::milliseconds pauseBefore) override
    {
        if (!joins || !playing)
            return false;
        appended.append(Appended { clip, pauseBefore });
        return true;
    }
    void setVolume(double value) override { volume = value; }
    [[nodiscard]] double playedSeconds() const override { return played; }

    // Reports the end of the clip that plays, as the device does.
    void finish()
    {
        if (!playing)
            return;
        if (appended.isEmpty())
            playing = false;
        else
            appended.removeFirst();
        Q_EMIT playedBack();
    }

    // Reports the clip that plays as lost, as the device does.
    void lose(AudioError::Kind reason = AudioError::Kind::outputUnavailable)
    {
        if (!playing)
            return;
        playing = false;
        Q_EMIT playbackFailed(reason);
    }

    struct Appended {
        PcmBuffer clip;
        std::chrono::milliseconds pause;
    };

    PcmBuffer loaded;
    bool joins = false;
    QList<Appended> appended; // queued behind the clip that plays
    bool failStart = false;
    std::optional<AudioError> startError;
    std::optional<AudioError::Kind> refuseLater;
    bool playing = false;
    int loads = 0;
    // How many clips were loaded when the output was made a voice for clicks; -1: never asked.
    int loadsBeforePlayedAsClicks = -1;
    int starts = 0;
    int stops = 0;
    double volume = 1.0;
    double played = 0.0;
};

} // namespace lexo::test
