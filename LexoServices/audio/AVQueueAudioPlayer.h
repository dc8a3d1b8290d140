#pragma once

#include "LexoServices/audio/AudioQueuePlaying.h"

#include <QList>
#include <QObject>

#include <memory>

namespace lexo {

class MediaPlaying;

// AudioQueuePlaying over one MediaPlaying. The first item of the queue is the one loaded; at its end
// the player pauses on it and nothing advances until the caller enqueues again after removeAll(),
// unless the item queued with queueNext was joined to it (MediaPlaying::setNextSource): that one then
// plays on as the loaded item.
class AVQueueAudioPlayer final : public QObject, public AudioQueuePlaying {
    Q_OBJECT
public:
    explicit AVQueueAudioPlayer(std::unique_ptr<MediaPlaying> player, QObject *parent = nullptr);
    ~AVQueueAudioPlayer() override;

    [[nodiscard]] float rate() const override;
    void setRate(float rate) override;
    [[nodiscard]] TimeControlStatus timeControlStatus() const override;
    [[nodiscard]] bool isOutputUnavailable() const override;
    [[nodiscard]] AudioError::Kind outputFailure() const override;
    void enqueue(const QUrl &url, const QString &trackId) override;
    void removeAll() override;
    [[nodiscard]] bool joinsItems() const override { return true; }
    void queueNext(const QUrl &url, const QString &trackId, std::chrono::milliseconds pause) override;
    [[nodiscard]] std::optional<QString> loadedTrackId() const override { return currentTrackId(); }
    void play() override;
    void pause() override;
    [[nodiscard]] std::shared_ptr<AsyncQueue<QString>> endEvents() override;
    [[nodiscard]] std::shared_ptr<AsyncQueue<QString>> failEvents() override;
    [[nodiscard]] std::shared_ptr<AsyncQueue<QString>> outputLostEvents() override;

private:
    struct Item {
        QUrl url;
        QString trackId;
    };
    void onEnd();
    void onFailure();
    void onOutputLost();
    [[nodiscard]] std::optional<QString> currentTrackId() const;
    // Forgets the item queued after the loaded one, which the player dropped.
    void dropQueued();

    std::unique_ptr<MediaPlaying> m_player;
    QList<Item> m_queue; // the first item is the one loaded in the player
    std::shared_ptr<AsyncQueue<QString>> m_endStream = AsyncQueue<QString>::create();
    std::shared_ptr<AsyncQueue<QString>> m_failStream = AsyncQueue<QString>::create();
    std::shared_ptr<AsyncQueue<QString>> m_outputLostStream = AsyncQueue<QString>::create();
};

} // namespace lexo
