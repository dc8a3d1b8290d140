#pragma once

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/MediaPlaying.h"
#include "LexoServices/streams/AsyncQueue.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace lexo {

// The queue player the listening drill holds: items are files with the drill's own track ids, and
// ends and failures come back as those ids. It never recovers by itself, and advances only into an
// item queued with queueNext.
class AudioQueuePlaying {
public:
    virtual ~AudioQueuePlaying() = default;

    // 0 while paused; setting a rate above 0 plays at that speed (pitch kept).
    [[nodiscard]] virtual float rate() const = 0;
    virtual void setRate(float rate) = 0;
    [[nodiscard]] virtual TimeControlStatus timeControlStatus() const = 0;
    // Waiting because no sound output could start, not because the item stalls (MediaPlaying).
    [[nodiscard]] virtual bool isOutputUnavailable() const = 0;
    // Why, while isOutputUnavailable: no output at all, or a sound server that does not answer.
    [[nodiscard]] virtual AudioError::Kind outputFailure() const { return AudioError::Kind::outputUnavailable; }
    virtual void enqueue(const QUrl &url, const QString &trackId) = 0;
    virtual void removeAll() = 0;
    // Whether queueNext joins items; a player that cannot ignores it.
    [[nodiscard]] virtual bool joinsItems() const { return false; }
    // Queues `url` after the loaded item, prepared while that plays and joined to it with `pause` of
    // silence between them: at the loaded item's end its id comes as usual and the queued item is the
    // loaded one, playing (loadedTrackId). An item not ready by then is dropped, and the player pauses
    // on the end as without it; pause, play and a rate drop it as well.
    virtual void queueNext(const QUrl &url, const QString &trackId, std::chrono::milliseconds pause)
    {
        Q_UNUSED(url);
        Q_UNUSED(trackId);
        Q_UNUSED(pause);
    }
    // The track id of the loaded item, where the player tells.
    [[nodiscard]] virtual std::optional<QString> loadedTrackId() const { return std::nullopt; }
    virtual void play() = 0;
    virtual void pause() = 0;
    // Track ids of items that played to their end, and of items that failed to load, read with
    // AsyncQueue::next. Each call returns the same queue, for one reader; both are finished when the
    // player goes away.
    [[nodiscard]] virtual std::shared_ptr<AsyncQueue<QString>> endEvents() = 0;
    [[nodiscard]] virtual std::shared_ptr<AsyncQueue<QString>> failEvents() = 0;
    // Track ids of items that, asked to play, found no sound output (isOutputUnavailable), as above.
    [[nodiscard]] virtual std::shared_ptr<AsyncQueue<QString>> outputLostEvents() = 0;
};

} // namespace lexo
