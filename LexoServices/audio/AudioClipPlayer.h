#pragma once

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/PcmBuffer.h"
#include "domain/core/OneShot.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class PcmPlaying;
class UserDefaults;

// Plays one short clip (a cached pronunciation MP3) at a time: evens out loudness with a boost of up
// to 12 dB computed once per file name, plays at the user's speech rate without changing the pitch,
// and reports the end only for the clip that is still current. Lives on the thread that owns it.
class AudioClipPlayer : public QObject {
    Q_OBJECT
public:
    struct Levels {
        float rms = 0;
        float peak = 0;
    };

    AudioClipPlayer(const UserDefaults &defaults, std::unique_ptr<PcmPlaying> output, QObject *parent = nullptr);
    ~AudioClipPlayer() override;

    // Plays the file from its start, replacing whatever played; `onFinished` is called once the clip
    // has been heard to its end or the output lost it, unless another play or a stop came first.
    // Returns the clip's own duration in seconds (the speech rate is not applied) once the play has
    // been handed to the output, which starts it without waiting (see started()). Throws
    // AudioError::decodeFailed for a file that cannot be read or decoded, RemoteTTSError::emptyAudio
    // for one without audio, and the output's AudioError when it is known at once not to take it.
    double play(const QUrl &url, std::function<void()> onFinished);
    // Comes back once the output took the clip of the last play, or a later play or a stop replaced
    // it; throws the AudioError of an output that could not start it.
    QCoro::Task<> started();
    void stop();
    void forgetGain(const QUrl &url);

    // The boost in dB remembered for a file name, if any.
    [[nodiscard]] std::optional<float> cachedGain(const QUrl &url) const;

    // Mean-square RMS over all channels and the largest magnitude; none without samples.
    [[nodiscard]] static std::optional<Levels> measureLevels(const PcmBuffer &buffer);
    // The boost that brings RMS to -16 dBFS without lifting the peak above -1 dBFS, within 0 to 12 dB.
    [[nodiscard]] static float loudnessGain(const std::optional<Levels> &levels);

private:
    void onClipOver();
    void onOutputFailed(AudioError::Kind reason);
    // Ends the wait for the last play's start: taken (no failure), replaced, or failed.
    void settleStart(std::optional<AudioError::Kind> failure);
    [[nodiscard]] double speechRate() const;

    const UserDefaults &m_defaults;
    std::unique_ptr<PcmPlaying> m_output;
    QHash<QString, float> m_gainCache;
    std::function<void()> m_onFinished; // of the current clip; none once it ended or was replaced
    // The start of the current clip: a failure's kind, or none once it started or was replaced.
    using Start = OneShot<std::optional<AudioError::Kind>>;
    std::shared_ptr<Start> m_start;
};

} // namespace lexo
