#pragma once

#include "LexoPlatform/Clock.h"
#include "LexoServices/audio/AudioQueuePlaying.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace lexo::test {

// A queue player without sound. It records every call in order ("removeAll", "enqueue <id>", "play",
// "pause", "rate <r>") and every start of an item (with the clock's time when given one); the test
// ends the loaded item (end()) or reports ends and failures of any id. As the real player it plays
// only the first item, pauses on its end (where play() stays silent), and reports a file listed in `unplayable` as
// failed from the event loop after it was enqueued.
class FakeAudioQueuePlayer final : public AudioQueuePlaying {
public:
    struct Start {
        QString trackId;
        std::chrono::milliseconds at;
    };

    explicit FakeAudioQueuePlayer(const Clock *clock = nullptr)
        : m_clock(clock)
    {
    }
    ~FakeAudioQueuePlayer() override
    {
        m_ends->finish();
        m_failures->finish();
        m_outputLosses->finish();
    }

    QStringList calls;
    // Every time an item begins to sound (a resume after a pause included).
    QList<Start> starts;
    QList<QUrl> files;
    QSet<QUrl> unplayable;
    // What a started item reports while it plays: `playing`, or waiting (a stall, or no output device
    // with `noOutput`).
    TimeControlStatus statusWhilePlaying = TimeControlStatus::playing;
    bool noOutput = false;
    // Why there is no output, while `noOutput`.
    AudioError::Kind outputFailureKind = AudioError::Kind::outputUnavailable;

    [[nodiscard]] float rate() const override { return m_playing ? m_rate : 0.0f; }
    void setRate(float rate) override
    {
        calls.append(QStringLiteral("rate ") + QString::number(rate));
        m_rate = rate;
        if (rate > 0.0f)
            start();
        else
            m_playing = false;
    }
    [[nodiscard]] TimeControlStatus timeControlStatus() const override
    {
        return m_playing ? statusWhilePlaying : TimeControlStatus::paused;
    }
    [[nodiscard]] bool isOutputUnavailable() const override { return m_playing && noOutput; }
    [[nodiscard]] AudioError::Kind outputFailure() const override { return outputFailureKind; }
    void enqueue(const QUrl &url, const QString &trackId) override
    {
        calls.append(QStringLiteral("enqueue ") + trackId);
        files.append(url);
        m_items.append(trackId);
        if (m_items.size() == 1)
            m_ended = false;
        if (unplayable.contains(url))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [failures = m_failures, trackId] { failures->push(trackId); },
                Qt::QueuedConnection);
    }
    void removeAll() override
    {
        calls.append(QStringLiteral("removeAll"));
        m_items.clear();
        m_playing = false;
        m_ended = false;
    }
    void play() override
    {
        calls.append(QStringLiteral("play"));
        m_rate = 1.0f;
        start();
    }
    void pause() override
    {
        calls.append(QStringLiteral("pause"));
        m_playing = false;
    }
    [[nodiscard]] std::shared_ptr<AsyncQueue<QString>> endEvents() override { return m_ends; }
    [[nodiscard]] std::shared_ptr<AsyncQueue<QString>> failEvents() override { return m_failures; }
    [[nodiscard]] std::shared_ptr<AsyncQueue<QString>> outputLostEvents() override { return m_outputLosses; }

    // The loaded item, if any, and whether it sounds now.
    [[nodiscard]] std::optional<QString> item() const
    {
        return m_items.isEmpty() ? std::nullopt : std::optional<QString>(m_items.first());
    }
    [[nodiscard]] bool isSounding() const { return m_playing && statusWhilePlaying == TimeControlStatus::playing; }

    // The loaded item played to its end: the player pauses on it and reports its id.
    void end()
    {
        if (!item() || !m_playing)
            return;
        m_playing = false;
        m_ended = true;
        m_ends->push(*item());
    }
    // Reports of any id, as late or stray events arrive.
    void reportEnd(const QString &trackId) { m_ends->push(trackId); }
    void reportFailure(const QString &trackId) { m_failures->push(trackId); }
    void reportOutputLost(const QString &trackId) { m_outputLosses->push(trackId); }

private:
    // Nothing loaded, or paused on the end: nothing starts.
    void start()
    {
        if (!item() || m_ended || m_playing)
            return;
        m_playing = true;
        starts.append(Start { *item(), m_clock ? m_clock->now() : std::chrono::milliseconds(0) });
    }

    const Clock *m_clock;
    QStringList m_items;
    bool m_playing = false;
    bool m_ended = false;
    float m_rate = 1.0f;
    std::shared_ptr<AsyncQueue<QString>> m_ends = AsyncQueue<QString>::create();
    std::shared_ptr<AsyncQueue<QString>> m_failures = AsyncQueue<QString>::create();

    std::shared_ptr<AsyncQueue<QString>> m_outputLosses = AsyncQueue<QString>::create();
};

} // namespace lexo::test
