#pragma once

#include "LexoPlatform/PcmPlaying.h"
#include "LexoPlatform/PlaybackStallWatch.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <pulse/sample.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_stream;

namespace lexo {

class PulseConnection;
class PulseClickVoice;

// PcmPlaying on the sound server's default output through libpulse (PulseConnection): a play and the
// clips appended to it are one playback stream, fed from memory on libpulse's thread as the server asks
// for data, each clip and each pause (silence) a segment written right after the one before. Nothing
// waits for the server: a play starts its stream (connecting first where the connection was lost) and
// returns, and the stream's readiness or failure comes back queued to the player's thread as
// `started` or `playbackFailed`. A stream the server has not made ready within the connection's
// patience fails as a server that does not answer, and the connection then refuses plays at once
// until the server answers again. A clip ends once the server's read index (asked of the server, not
// estimated) has passed its last frame; a play fails when the stream or the connection fails (the
// server went away) or the server takes nothing more (PlaybackStallWatch). A stream whose clips have
// all been taken stays open for a while (`lingering`), so that what the sink still holds of its last
// clip is heard whole rather than cut by the stream's removal; each play starts a stream of its own. A voice asked for
// a longer buffer (a listening round) lets the server wake less often; the sink then mixes further ahead, so its clips
// end once the sink has played them, not once the server has read them. Such a stream asks the server for its timing
// at its clips' ends and once a second, not whenever libpulse would (after every write): each question wakes the
// server.
class PcmPlayer final : public PcmPlaying {
    Q_OBJECT
public:
    explicit PcmPlayer(QObject *parent = nullptr);
    ~PcmPlayer() override;

    // Whether a sound server answers now; waits for it up to the connection's patience (tests and
    // tools only, never the GUI thread).
    [[nodiscard]] static bool outputAvailable();
    // A player when a sound server answers, none otherwise.
    [[nodiscard]] static std::unique_ptr<PcmPlaying> createIfAvailable();

    void load(PcmBuffer clip) override;
    void playFromStart() override;
    void stop() override;
    void setVolume(double volume) override;
    [[nodiscard]] double playedSeconds() const override;
    [[nodiscard]] bool append(const PcmBuffer &clip, std::chrono::milliseconds pauseBefore) override;
    void setBufferLength(std::chrono::milliseconds length) override;
    // Plays as a voice for clicks from now on, on the road that suits the server (PulseClickVoice).
    void playAsClicks() override;

    // How long a stream whose clips have all been taken stays open, while the sink plays them out.
    static constexpr std::chrono::milliseconds lingering { 2000 };
    // How soon the server is asked again for its read index when it gave none.
    static constexpr std::chrono::milliseconds endCheckRetry { 10 };
    // How often a playing clip's progress is read (a stall is told seconds after it begins, so more
    // often only wakes the GUI thread for nothing), and a stream that asks for its timing only at its
    // clips' ends (a longer buffer) has it brought up to date besides, so that its clock holds in the
    // middle of a long clip.
    static constexpr std::chrono::milliseconds progressInterval { 1000 };
    // A stream's timing questions are answered at least every 1.5 s by a server that runs: one that
    // answered none for this long when its stream stalled is told as not answering, not as an output
    // that plays nothing.
    static constexpr std::chrono::milliseconds silentServer { 3000 };
    // What the server is asked to hold ahead of what it plays, unless setBufferLength asked for more:
    // less let a loaded machine starve the stream midway through a clip. A stream starts once it holds
    // this much (or all of its clip), whatever its buffer.
    static constexpr std::chrono::milliseconds bufferDuration { 200 };
    // How far ahead of what the server has read the stream is fed, beyond what it asks for: the server
    // asks only for its buffer's worth, and a loaded machine that holds its requests or our answers up
    // longer than that ran the stream dry midway through a round, delaying all that followed.
    static constexpr std::chrono::milliseconds writeAhead { 2000 };

private:
    // A stretch of the stream: samples, or frames of silence.
    struct Segment {
        std::vector<float> samples;
        qint64 silentFrames = 0;
        qint64 writtenFrames = 0;
        bool padding = false; // after the last clip, for a server that reads only whole periods
        [[nodiscard]] qint64 frames(int channels) const;
    };
    // What libpulse's thread feeds the stream from; touched only under the connection's lock.
    struct Feed {
        std::deque<Segment> segments;
        float volume = 1.0f;
        qint64 writtenBytes = 0;
        std::vector<float> scratch;
        // A stream with a longer buffer (setBufferLength): its clips end once the server's read index,
        // less what the sink holds ahead of what it plays, has passed them.
        bool endsWhenHeard = false;
        // When the server last answered one of the stream's timing questions (the player's clock).
        std::chrono::milliseconds answeredAt { 0 };
    };

    // Starts the play's stream where the connection is ready; waits for it while it connects (its
    // outcome comes to onConnectionChanged); what refuses the play at once otherwise. Under the
    // connection's lock.
    std::optional<AudioError> startWhenReachable();
    void onConnectionChanged();
    void onStreamReady(quint64 play);
    void onStreamFailed(quint64 play, const QString &reason, bool connectionLost);
    void onStartOverdue();
    static void onStreamState(pa_stream *stream, void *player);
    static void onWritable(pa_stream *stream, size_t bytes, void *player);
    static void onTiming(pa_stream *stream, int success, void *player);
    static void onTimingAnswered(pa_stream *stream, void *player);
    void feed(pa_stream *stream, size_t bytes);
    // Feeds what the server asked for while the stream had nothing; under the connection's lock.
    void feedWhatWasAsked();
    void readProgress();
    // Asks the server how far it has read the stream.
    void askReadIndex();
    // Has libpulse bring the stream's timing (its clock) up to date, for a stream without its
    // automatic updates; under the connection's lock.
    void refreshTiming();
    // `heard` is `readIndex`, less the sink's latency where the stream ends its clips when heard.
    void onReadIndex(quint64 play, qint64 readIndex, qint64 heard);
    void scheduleEndCheck(qint64 readIndex);
    // Silence after everything queued, as long as the stream's buffer, so that the server reads the
    // last clip to its end; under the connection's lock.
    void queuePadding();
    // Queues `samples` after `silentFrames` of silence; under the connection's lock.
    void queueClip(std::vector<float> samples, qint64 silentFrames);
    [[nodiscard]] qint64 bytesOf(qint64 frames) const;
    void failClip(quint64 play, AudioError::Kind kind, const QString &reason);
    // Opens a stream for the play's feed on `context`; what refused it, or nothing once it is asked for.
    std::optional<QString> openStream(pa_context *context);
    // Closes the stream and forgets what it was to play.
    void dropStream();
    // Closes the stream, keeping its feed for another.
    void closeStream();
    void dropLingering();
    // Whether the stream has played everything it was given and may take the next play.
    [[nodiscard]] bool streamIdle() const;
    [[nodiscard]] std::chrono::milliseconds elapsed() const;

    std::shared_ptr<PulseConnection> m_connection;
    std::unique_ptr<PulseClickVoice> m_clicks; // where a voice for clicks plays
    pa_sample_spec m_spec {};
    std::vector<float> m_clip;
    double m_volume = 1.0;
    std::chrono::milliseconds m_bufferLength = bufferDuration;

    // Where a queued clip lies in the stream, in bytes from the stream's start.
    struct ClipSpan {
        qint64 start = 0;
        qint64 end = 0;
    };
    std::deque<ClipSpan> m_clips; // queued and not yet taken whole by the server; the first one sounds
    qint64 m_queuedBytes = 0; // where the next segment begins in the stream
    qint64 m_lastReadIndex = -1; // the server's read index at the last check

    // Under the connection's lock.
    pa_stream *m_stream = nullptr;
    pa_operation *m_readIndexQuestion = nullptr; // out to the server for m_stream, cancelled with it
    pa_stream *m_lingeringStream = nullptr; // played out, closed by m_lingerTimer
    Feed m_feed;
    quint64 m_play = 0; // the play the stream belongs to; reports of another are stale

    QTimer m_progressTimer; // reads the progress while a clip plays
    QTimer m_endCheck; // asks for the read index when the first queued clip should have been taken
    QTimer m_lingerTimer; // closes a stream left idle
    QTimer m_startDeadline; // fails a play whose stream the server did not make ready in time
    QElapsedTimer m_clock;
    std::optional<PlaybackStallWatch> m_stallWatch;
    bool m_active = false; // a play is running whose end or failure has not been reported
    bool m_started = false; // its stream is ready (started reported)
    bool m_retried = false; // its stream was tried again on a fresh connection
};

} // namespace lexo
