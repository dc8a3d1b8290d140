#pragma once

#include "LexoPlatform/PcmPlaying.h"
#include "LexoPlatform/PlaybackStallWatch.h"

#include <QAudio>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>

class QAudioSink;

namespace lexo {

// PcmPlaying on the default output device through QAudioSink, fed from memory in pull mode. The sink
// is asked for the same buffer before every start (qt-pitfalls.md: a sink started again is otherwise
// given a smaller buffer each time, until it plays nothing). A clip ends once the server has played
// what it still held after the last data; it fails when the sink stops on its own (the server went
// away) or stalls (PlaybackStallWatch).
class PcmPlayer final : public PcmPlaying {
    Q_OBJECT
public:
    explicit PcmPlayer(QObject *parent = nullptr);
    ~PcmPlayer() override;

    // Whether the system offers an output device at all.
    [[nodiscard]] static bool outputAvailable();
    // A player when an output device exists, none otherwise.
    [[nodiscard]] static std::unique_ptr<PcmPlaying> createIfAvailable();

    void load(PcmBuffer clip) override;
    void playFromStart() override;
    void stop() override;
    void setVolume(double volume) override;
    [[nodiscard]] double playedSeconds() const override;

    // How often a playing clip's progress is read.
    static constexpr std::chrono::milliseconds progressInterval { 250 };
    // The buffer asked for before every start.
    static constexpr std::chrono::milliseconds bufferDuration { 200 };

private:
    void onStateChanged(QAudio::State state);
    void readProgress();
    void endClip();
    void failClip(QStringView reason);
    void dropSink();
    [[nodiscard]] std::chrono::milliseconds elapsed() const;

    QAudioFormat m_format;
    QByteArray m_data;
    QBuffer m_source;
    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
    QTimer m_progressTimer; // reads the progress while a clip plays
    QTimer m_drainTimer; // the end of what the server still holds after the clip's last data
    QElapsedTimer m_clock;
    std::optional<PlaybackStallWatch> m_stallWatch;
    double m_volume = 1.0;
    bool m_active = false; // a play is running whose end or failure has not been reported
};

} // namespace lexo
