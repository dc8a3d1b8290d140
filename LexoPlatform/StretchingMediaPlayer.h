#pragma once

#include "LexoPlatform/ClipPreparer.h"
#include "LexoPlatform/MediaPlaying.h"
#include "LexoPlatform/PcmBuffer.h"

#include <memory>
#include <optional>

namespace lexo {

class PcmPlaying;

// MediaPlaying through our own chain: the file is decoded (MP3) once when loaded, the part still to
// play is stretched to the rate (pitch kept) and played on a PcmPlaying. Qt 6.4's QMediaPlayer on
// GStreamer changes the pitch with the rate, which makes slowed speech sound wrong.
//
// A rate change or a pause restarts the output from the position reached. When no output device
// can start, or the output fails while playing, the player stays in waitingToPlayAtSpecifiedRate and
// says so (outputLost): the file is fine and is not reported as failed.
//
// The file set to follow (setNextSource) is decoded and stretched on a ClipPreparer's thread and
// appended to the output's stream while the loaded one plays, so the two sound without a break.
class StretchingMediaPlayer final : public MediaPlaying {
    Q_OBJECT
public:
    explicit StretchingMediaPlayer(std::unique_ptr<PcmPlaying> output, QObject *parent = nullptr);
    ~StretchingMediaPlayer() override;

    void setSource(const QUrl &file) override;
    [[nodiscard]] QUrl source() const override;
    void play() override;
    void pause() override;
    [[nodiscard]] float rate() const override;
    void setRate(float rate) override;
    [[nodiscard]] TimeControlStatus timeControlStatus() const override;
    [[nodiscard]] bool isOutputUnavailable() const override;
    [[nodiscard]] AudioError::Kind outputFailure() const override { return m_outputFailure; }
    void setNextSource(const QUrl &file, std::chrono::milliseconds pause) override;
    [[nodiscard]] bool advancedToNext() const override { return m_advanced; }
    // A file set to follow is still being decoded and stretched, whether or not it is still wanted.
    [[nodiscard]] bool isPreparingNext() const { return m_answeredTicket != m_nextTicket; }

    // The position in the decoded file, in frames at the file's own rate.
    [[nodiscard]] qint64 positionFrames() const;

private:
    void startFromPosition();
    void onPlayedBack();
    void onOutputFailed(AudioError::Kind reason);
    void reportOutputLost();
    void onNextPrepared(quint64 ticket, ClipPreparer::Clip clip);

    std::unique_ptr<PcmPlaying> m_output;
    QUrl m_source;
    quint64 m_sourceSerial = 0; // tells a queued failure of an older source apart
    PcmBuffer m_audio;
    bool m_loaded = false;
    bool m_playing = false; // asked to play and not ended
    bool m_waiting = false; // asked to play but the output did not start
    AudioError::Kind m_outputFailure = AudioError::Kind::outputUnavailable; // why, the last time it did not
    float m_rate = 1.0f;
    qint64 m_segmentStart = 0; // file frame where the output's current clip begins
    qint64 m_position = 0; // file frame reached when not playing

    // The file to follow the loaded one, while it is prepared and once it is joined to the output.
    struct Next {
        QUrl file;
        std::chrono::milliseconds pause { 0 };
        quint64 ticket = 0;
        bool joined = false;
        PcmBuffer decoded;
    };
    std::optional<Next> m_next;
    quint64 m_nextTicket = 0;
    quint64 m_answeredTicket = 0; // the newest preparation that came back
    bool m_advanced = false;
    ClipPreparer m_preparer; // last: its thread ends before the rest goes
};

} // namespace lexo
