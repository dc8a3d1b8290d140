#pragma once

#include <QObject>
#include <QUrl>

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
