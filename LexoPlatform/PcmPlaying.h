#pragma once

#include "LexoPlatform/PcmBuffer.h"

#include <QObject>

namespace lexo {

// One voice of the sound output: holds one clip and plays it from the start on request.
class PcmPlaying : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Keeps `clip` for later plays; whatever sounded stops without a playedBack.
    virtual void load(PcmBuffer clip) = 0;
    // Plays the loaded clip from its first frame; a clip still sounding restarts. Throws
    // AudioError::outputUnavailable when no output device can take it.
    virtual void playFromStart() = 0;
    // Silences at once; no playedBack follows for what was sounding.
    virtual void stop() = 0;
    // Linear volume, 0 to 1.
    virtual void setVolume(double volume) = 0;
    // Seconds of the clip handed to the device since the last playFromStart.
    [[nodiscard]] virtual double playedSeconds() const = 0;

Q_SIGNALS:
    // The clip started by the last playFromStart has been played to its end.
    void playedBack();
    // The clip started by the last playFromStart stopped before its end: the sound server went away,
    // or took nothing more for longer than the clip lasts. Nothing more of it will be heard.
    void playbackFailed();
};

} // namespace lexo
