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

// PcmPlaying on the sound server's default output through libpulse (PulseConnection): each play is
// one playback stream, fed from memory on libpulse's thread as the server asks for data. What the
// stream plays is a queue of segments written one after the other; a play ends once the server has
// played the last frame of its last segment (a drain), and fails when the stream or the connection
// fails (the server went away) or the server takes nothing more (PlaybackStallWatch). A play that
// finds the connection lost connects again first.
class PcmPlayer final : public PcmPlaying {
    Q_OBJECT
public:
    explicit PcmPlayer(QObject *parent = nullptr);
    ~PcmPlayer() override;

    // Whether a sound server answers now.
    [[nodiscard]] static bool outputAvailable();
    // A player when a sound server answers, none otherwise.
    [[nodiscard]] static std::unique_ptr<PcmPlaying> createIfAvailable();

    void load(PcmBuffer clip) override;
    void playFromStart() override;
    void stop() override;
    void setVolume(double volume) override;
    [[nodiscard]] double playedSeconds() const override;

    // How often a playing clip's progress is read.
    static constexpr std::chrono::milliseconds progressInterval { 250 };
    // What the server is asked to hold ahead of what it plays: less let a loaded machine starve the
    // stream midway through a clip.
    static constexpr std::chrono::milliseconds bufferDuration { 200 };

private:
    // A stretch of the stream: samples, or frames of silence.
    struct Segment {
        std::vector<float> samples;
        qint64 silentFrames = 0;
        qint64 writtenFrames = 0;
        [[nodiscard]] qint64 frames(int channels) const;
    };
    // What libpulse's thread feeds the stream from; touched only under the connection's lock.
    struct Feed {
        std::deque<Segment> segments;
        float volume = 1.0f;
        qint64 writtenBytes = 0;
        std::vector<float> scratch;
    };

    static void onStreamState(pa_stream *stream, void *player);
    static void onWritable(pa_stream *stream, size_t bytes, void *player);
    static void onDrained(pa_stream *stream, int success, void *player);
    void feed(pa_stream *stream, size_t bytes);
    void readProgress();
    void endClip(quint64 play);
    void failClip(quint64 play, const QString &reason);
    // Opens and starts a stream of the loaded clip on `context`; what refused it, or nothing once it runs.
    std::optional<QString> startStream(pa_context *context);
    void dropStream();
    [[nodiscard]] std::chrono::milliseconds elapsed() const;

    std::shared_ptr<PulseConnection> m_connection;
    pa_sample_spec m_spec {};
    std::vector<float> m_clip;
    double m_volume = 1.0;

    // Under the connection's lock.
    pa_stream *m_stream = nullptr;
    pa_operation *m_drain = nullptr;
    Feed m_feed;
    quint64 m_play = 0; // the play the stream belongs to; reports of another are stale

    QTimer m_progressTimer; // reads the progress while a clip plays
    QElapsedTimer m_clock;
    std::optional<PlaybackStallWatch> m_stallWatch;
    bool m_active = false; // a play is running whose end or failure has not been reported
};

} // namespace lexo
