#pragma once

#include "SoundServer.h"

#include <QByteArray>
#include <QList>
#include <QProcess>

#include <chrono>
#include <vector>

namespace lexo::test {

// The sink's monitor of a SoundServer whose sink is set to a mono float format
// (SoundServer::setSinkFormat), recorded in that format at low latency (20 ms, so that the sink
// itself runs at low latency too): what a lone stream played, sample for sample. `locate` finds a
// clip in it and says how much of it was heard.
class MonitorRecording {
public:
    // A clip's place in the recording.
    struct Placement {
        bool found = false;
        qint64 start = 0; // where the clip's first frame (its own leading silence included) lies
        qint64 lostAtStart = 0; // frames of its sound (after its leading silence) not heard at the start
        qint64 lostAtEnd = 0; // the same at the end (before its trailing silence)
    };

    MonitorRecording(const SoundServer &server, int sampleRate);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording &) = delete;
    MonitorRecording &operator=(const MonitorRecording &) = delete;

    // Starts recording and waits for the first samples; false when none come within 20 s.
    bool start();
    // Everything recorded until now, once the recording went on for `after` more.
    [[nodiscard]] QList<float> samplesUntilNow(std::chrono::milliseconds after = std::chrono::milliseconds(500));

    // Where short clicks begin in `recording` from `from` on (at `sampleRate`): a millisecond louder
    // than -30 dBFS after at least 12 ms none was, placed at its first sample that loud. A key's click
    // is that loud for about 12 ms, so clicks 33 ms apart are told apart, and two that sound as one
    // are one onset.
    [[nodiscard]] static std::vector<qint64> clickOnsets(const QList<float> &recording, qint64 from, int sampleRate);

    // The index of the first sample at or after `from` louder than -60 dBFS, waiting as the recording
    // comes in; -1 when none comes within `timeout`.
    [[nodiscard]] qint64 waitForSound(qint64 from, std::chrono::milliseconds timeout);

    // The first place of `clip` (mono samples) starting at or after `from` where the middle of its
    // sound is heard, and how much of its sound around that is missing.
    [[nodiscard]] static Placement locate(const QList<float> &recording, const QList<float> &clip, qint64 from = 0);

private:
    const SoundServer &m_server;
    const int m_sampleRate;
    QProcess m_recorder;
    QByteArray m_bytes;
};

// A PulseAudio daemon of the test's own whose sink runs at `sampleRate`, mono, in float, this process
// pointed at it, and its monitor recorded: what a lone stream plays is heard sample for sample. Always
// PulseAudio (a test on it starts with LEXO_RUN_WITH_OWN_PULSEAUDIO()): PipeWire runs its graph at
// one rate and resamples a sink of another, so its monitor is not sample for sample.
struct SampleExactSound {
    explicit SampleExactSound(int sampleRate)
        : server(SoundServer::Kind::pulseAudio)
        , monitor(server, sampleRate)
    {
        server.setSinkFormat(sampleRate, 1);
    }
    // False, with the reason in `error`, when the server or the recording does not start.
    bool start()
    {
        if (!server.start()) {
            error = server.errorString();
            return false;
        }
        SoundServer::connectThisProcess({ &server });
        if (!monitor.start()) {
            error = QStringLiteral("the sink's monitor recorded nothing");
            return false;
        }
        return true;
    }

    SoundServer server;
    MonitorRecording monitor;
    QString error;
};

} // namespace lexo::test
