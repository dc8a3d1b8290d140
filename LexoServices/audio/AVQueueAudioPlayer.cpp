/*
 * Keeps a list of tracks in step with the single media player that sounds them, and turns that
 * player's signals into events named by track id. The head of the list is the loaded item, and an
 * item behind it may be joined on without a gap in control. Calls that change the rate, play or
 * pause first cut the list back to its head, so a joined item must be queued again afterwards.
 * Each event is labelled from the head, which makes the order of list changes and pushes matter.
 */
#include "LexoServices/audio/AVQueueAudioPlayer.h"

#include "LexoPlatform/MediaPlaying.h"

namespace lexo {

AVQueueAudioPlayer::AVQueueAudioPlayer(std::unique_ptr<MediaPlaying> player, QObject *parent)
    : QObject(parent)
    , m_player(std::move(player))
{
    connect(m_player.get(), &MediaPlaying::endOfMedia, this, &AVQueueAudioPlayer::onEnd);
    connect(m_player.get(), &MediaPlaying::loadFailed, this, &AVQueueAudioPlayer::onFailure);
    connect(m_player.get(), &MediaPlaying::outputLost, this, &AVQueueAudioPlayer::onOutputLost);
}

AVQueueAudioPlayer::~AVQueueAudioPlayer()
{
    // Readers share ownership of these queues and may outlive the player, so each queue is
    // finished here rather than left open.
    m_endStream->finish();
    m_failStream->finish();
    m_outputLostStream->finish();
}

float AVQueueAudioPlayer::rate() const
{
    return m_player->rate();
}

void AVQueueAudioPlayer::setRate(float rate)
{
    dropQueued();
    m_player->setRate(rate);
}

TimeControlStatus AVQueueAudioPlayer::timeControlStatus() const
{
    return m_player->timeControlStatus();
}

bool AVQueueAudioPlayer::isOutputUnavailable() const
{
    return m_player->isOutputUnavailable();
}

AudioError::Kind AVQueueAudioPlayer::outputFailure() const
{
    return m_player->outputFailure();
}

void AVQueueAudioPlayer::enqueue(const QUrl &url, const QString &trackId)
{
    m_queue.append(Item { url, trackId });
    // Only an item that lands in an empty list is loaded; with one already there, the new item is
    // just recorded.
    if (m_queue.size() == 1)
        m_player->setSource(url);
}

void AVQueueAudioPlayer::removeAll()
{
    // Emptied before the source is cleared, so a signal raised during that call finds no track and
    // pushes nothing.
    m_queue.clear();
    m_player->setSource(QUrl());
}

void AVQueueAudioPlayer::queueNext(const QUrl &url, const QString &trackId, std::chrono::milliseconds pause)
{
    // With nothing loaded there is no item to follow, so the request is ignored. Otherwise the new
    // item replaces one queued earlier: [A, B] with C becomes [A, C].
    if (m_queue.isEmpty())
        return;
    dropQueued();
    m_queue.append(Item { url, trackId });
    m_player->setNextSource(url, pause);
}

void AVQueueAudioPlayer::dropQueued()
{
    if (m_queue.size() > 1)
        m_queue.resize(1);
}

void AVQueueAudioPlayer::play()
{
    dropQueued();
    m_player->play();
}

void AVQueueAudioPlayer::pause()
{
    dropQueued();
    m_player->pause();
}

std::shared_ptr<AsyncQueue<QString>> AVQueueAudioPlayer::endEvents()
{
    return m_endStream;
}

std::shared_ptr<AsyncQueue<QString>> AVQueueAudioPlayer::failEvents()
{
    return m_failStream;
}

std::shared_ptr<AsyncQueue<QString>> AVQueueAudioPlayer::outputLostEvents()
{
    return m_outputLostStream;
}

std::optional<QString> AVQueueAudioPlayer::currentTrackId() const
{
    if (m_queue.isEmpty())
        return std::nullopt;
    return m_queue.first().trackId;
}

void AVQueueAudioPlayer::onEnd()
{
    // Read before the list changes, since the event must name the track that ended. With [A, B], a
    // join leaves [B] and no join leaves [A], but both push A.
    const std::optional<QString> trackId = currentTrackId();
    // The queued item plays on, or was dropped by the player: either way the queue says so before
    // the end is heard.
    if (m_player->advancedToNext() && m_queue.size() > 1)
        m_queue.removeFirst();
    else
        dropQueued();
    if (trackId)
        m_endStream->push(*trackId);
}

void AVQueueAudioPlayer::onFailure()
{
    if (const std::optional<QString> trackId = currentTrackId())
        m_failStream->push(*trackId);
}

void AVQueueAudioPlayer::onOutputLost()
{
    if (const std::optional<QString> trackId = currentTrackId())
        m_outputLostStream->push(*trackId);
}

} // namespace lexo
