#pragma once

#include "LexoPlatform/MediaPlaying.h"
#include "LexoServices/streams/AsyncQueue.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace lexo {

// The queue player the listening drill holds: items are files with the drill's own track ids, and
// ends and failures come back as those ids. It never advances or recovers by itself.
class AudioQueuePlaying {
public:
    virtual ~AudioQueuePlaying() = default;

    // 0 while paused; setting a rate above 0 plays at that speed (pitch kept).
    [[nodiscard]] virtual float rate() const = 0;
    virtual void setRate(float rate) = 0;
    [[nodiscard]] virtual TimeControlStatus timeControlStatus() const = 0;
    // Waiting because no sound output could start, not because the item stalls (MediaPlaying).
    [[nodiscard]] virtual bool isOutputUnavailable() const = 0;
    virtual void enqueue(const QUrl &url, const QString &trackId) = 0;
    virtual void removeAll() = 0;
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
