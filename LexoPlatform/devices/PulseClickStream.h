#pragma once

#include "LexoPlatform/AudioError.h"

#include <QObject>
#include <QTimer>

#include <pulse/sample.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

struct pa_stream;

namespace lexo {

class PulseConnection;

// One short sound played often and at once (a key's click) on one playback stream of its own, kept
// open while it plays: every play is mixed into the stream by libpulse's write callback, `delay` after
// the moment it was asked for, so that each click keeps its place relative to its key however the
// writes fall, and a play costs the server neither a stream nor a round trip. The stream is opened by
// the first play (asynchronously: nothing here waits for the server), written with silence between
// the clicks and closed once no play came for `idleClosing`, so an idle application costs the server
// nothing; a play after the server went away and came back opens it on the new connection. Plays
// overlap; none can be cut short. A play's outcome comes back queued: `started` once its first frame
// is placed in the stream, `failed` when it cannot sound. A play the server has not taken within the
// connection's patience fails as a server that does not answer, and the connection then refuses plays
// at once until it answers again. State shared with libpulse's thread is touched only under the
// connection's lock.
class PulseClickStream final : public QObject {
    Q_OBJECT
public:
    // What the stream asks the server to hold ahead of what it plays: the stream's latency, and what
    // the server's wakeups for it follow (PipeWire's graph runs at the smallest latency a stream asks).
    static constexpr std::chrono::milliseconds bufferLength { 24 };
    // How much the server takes at each request: the stream wakes it about this often.
    static constexpr std::chrono::milliseconds requestLength { 12 };
    // How long after it was asked for a click sounds, at least: the buffer, one request and a margin,
    // so that a click whose write comes a request late still finds its place ahead of what plays.
    // Where the server holds more than the stream asked for, the stream's delay grows to what it holds
    // and a request and `delayMargin` (to `longestDelay` at most), and stays so while it is open.
    static constexpr std::chrono::milliseconds delay { 48 };
    static constexpr std::chrono::milliseconds delayMargin { 12 };
    static constexpr std::chrono::milliseconds longestDelay { 250 };
    // How long the stream stays open without a play.
    static constexpr std::chrono::milliseconds idleClosing { 5000 };
    // How often the stream's timing (where its write index plays) is asked of the server while it
    // plays; libpulse interpolates it in between.
    static constexpr std::chrono::milliseconds timingRefresh { 1000 };

    explicit PulseClickStream(std::shared_ptr<PulseConnection> connection, QObject *parent = nullptr);
    ~PulseClickStream() override;
    PulseClickStream(const PulseClickStream &) = delete;
    PulseClickStream &operator=(const PulseClickStream &) = delete;

    // The sound: interleaved float samples at `rate` with `channels` channels, at linear `volume`. The
    // stream is opened anew at the next play where the format changed.
    void setClip(std::vector<float> samples, int rate, int channels);
    void setVolume(double volume);
    // Plays the sound once, `delay` from now, over whatever sounds. Throws an AudioError when the
    // server is known to be unable to take it now (none answers, or one did not answer in time and has
    // not since).
    void play();
    // Whether the stream is open (being opened, or playing); for tests.
    [[nodiscard]] bool isOpen() const;

Q_SIGNALS:
    // The server took a play: its first frame is in the stream.
    void started();
    // A play will not sound: the server went away (noOutputDevice), did not answer in time
    // (serverNotResponding) or refused the stream (outputUnavailable).
    void failed(lexo::AudioError::Kind reason);

private:
    // A play: when it was asked for (steady clock), and where it lies in the stream once placed.
    struct Click {
        std::chrono::nanoseconds pressed { 0 };
        qint64 startFrame = -1;
    };

    // The following run under the connection's lock.
    void onConnectionChanged();
    void openStream();
    void dropStream();
    // Fails every play not yet placed, on the player's thread.
    void failWaiting(AudioError::Kind reason);
    void write(pa_stream *stream, size_t bytes);
    // Where the stream's next frame will be heard, on the steady clock.
    [[nodiscard]] std::chrono::nanoseconds nextFrameHeardAt(pa_stream *stream) const;
    void refreshTiming(pa_stream *stream);
    static void onStreamState(pa_stream *stream, void *clicks);
    static void onWritable(pa_stream *stream, size_t bytes, void *clicks);
    static void onUnderflow(pa_stream *stream, void *clicks);

    // On the player's thread.
    void onAnswered(int placed, bool success, AudioError::Kind reason);
    void onOverdue();
    void onIdle();

    const std::shared_ptr<PulseConnection> m_connection;
    pa_sample_spec m_spec {};
    double m_volume = 1.0;

    // Under the connection's lock.
    std::vector<float> m_samples; // at m_volume
    pa_stream *m_stream = nullptr;
    pa_sample_spec m_streamSpec {}; // the format m_stream was opened with
    qint64 m_writtenFrames = 0; // the stream's write index
    std::chrono::nanoseconds m_delay { delay }; // from a click's press to its place, in this stream
    std::deque<Click> m_clicks; // asked for and not yet written whole, in order
    int m_unanswered = 0; // asked for and not yet placed
    std::chrono::nanoseconds m_timingAskedAt { 0 };
    std::vector<float> m_mix;

    QTimer m_deadline; // fails what the server has not taken in time
    QTimer m_idle; // closes the stream once no play came for a while
};

} // namespace lexo
