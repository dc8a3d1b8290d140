#pragma once

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/PcmPlaying.h"

#include <QList>

#include <optional>

namespace lexo::test {

// A sound output without a device: records what it is asked to do. `failStart` makes playFromStart
// throw as a machine without sound does, `startError` with that error; `finish()` reports the clip played to its end,
// `lose()` the clip lost midway, as when the sound server goes away.
class FakePcmOutput : public PcmPlaying {
public:
    using PcmPlaying::PcmPlaying;

    void load(PcmBuffer clip) override
    {
        playing = false;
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
    }
    void stop() override
    {
        if (playing)
            ++stops;
        playing = false;
    }
    void setVolume(double value) override { volume = value; }
    [[nodiscard]] double playedSeconds() const override { return played; }

    // Reports the end of the clip that plays, as the device does.
    void finish()
    {
        if (!playing)
            return;
        playing = false;
        Q_EMIT playedBack();
    }

    // Reports the clip that plays as lost, as the device does.
    void lose()
    {
        if (!playing)
            return;
        playing = false;
        Q_EMIT playbackFailed();
    }

    PcmBuffer loaded;
    bool failStart = false;
    std::optional<AudioError> startError;
    bool playing = false;
    int loads = 0;
    int starts = 0;
    int stops = 0;
    double volume = 1.0;
    double played = 0.0;
};

} // namespace lexo::test
