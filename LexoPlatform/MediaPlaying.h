#pragma once

#include "LexoPlatform/AudioError.h"

#include <QObject>
#include <QUrl>

#include <chrono>

namespace lexo {

// Whether a player is paused, waiting for data while asked to play, or audibly playing.
enum class TimeControlStatus { paused, waitingToPlayAtSpecifiedRate, playing };

// A media player for one file at a time that stays paused on the end of its file.
class MediaPlaying : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads `file` paused at its start; an empty URL unloads.
    virtual void setSource(const QUrl &file) = 0;
    [[nodiscard]] virtual QUrl source() const = 0;
    // Plays at rate 1.
    virtual void play() = 0;
    virtual void pause() = 0;
    // 0 while paused; setting a rate above 0 plays at that speed with the pitch kept, 0 pauses.
    [[nodiscard]] virtual float rate() const = 0;
    virtual void setRate(float rate) = 0;
    [[nodiscard]] virtual TimeControlStatus timeControlStatus() const = 0;
    // Asked to play, but no sound output could start: the file is fine, nothing will be heard until
    // playback is asked for again.
    [[nodiscard]] virtual bool isOutputUnavailable() const = 0;
    // Why, while isOutputUnavailable: no output at all, or a sound server that does not answer.
    [[nodiscard]] virtual AudioError::Kind outputFailure() const { return AudioError::Kind::outputUnavailable; }
    // Prepares `file` away from this thread, at the rate playing, and joins it to the loaded file's
    // output once ready, `pause` of silence between them, while that file plays. At the loaded file's
    // end it then plays on without a break and is the loaded file (endOfMedia comes as usual, and
    // advancedToNext() tells). One not joined by then is dropped; any other call drops it too. A
    // player that cannot join files ignores it.
    virtual void setNextSource(const QUrl &file, std::chrono::milliseconds pause)
    {
        Q_UNUSED(file);
        Q_UNUSED(pause);
    }
    // Whether the last endOfMedia moved on to the file set by setNextSource, which now plays.
    [[nodiscard]] virtual bool advancedToNext() const { return false; }

Q_SIGNALS:
    // The loaded file played to its end.
    void endOfMedia();
    // The loaded file cannot be loaded or played.
    void loadFailed();
    // Asked to play, the file found no sound output (none could start, or it went away while the file
    // played): sent from the event loop each time the player starts waiting for one.
    void outputLost();
};

} // namespace lexo
