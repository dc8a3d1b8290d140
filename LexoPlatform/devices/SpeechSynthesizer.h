#pragma once

#include "LexoPlatform/PcmBuffer.h"
#include "LexoPlatform/SpeechSynthesizing.h"
#include "LexoPlatform/devices/SpeechDispatcherVoice.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

namespace lexo {

class PcmPlaying;

// SpeechSynthesizing in this process, by one of two roads, chosen on a worker thread of its own that
// also does all of each road's waiting, so that nothing here waits for a daemon or for synthesis:
// - where a speech-dispatcher daemon answers (SpeechDispatcherVoice), the daemon speaks each text in
//   its own process, and a stop or a new text cancels what it speaks;
// - otherwise libflite synthesises the text (FliteVoice) and it plays on `output`, the application's
//   own sound output, which reconnects to a sound server that came back, tells a missing one and stops
//   at once.
// The daemon is connected to once, the first time a text is spoken; one that went away is asked again
// once at the next text, then left for the rest of the run. An utterance ends when it was spoken to
// its end, at once when it is stopped or replaced, when it cannot be heard (outputUnavailable before
// its end), or when it outlasts any text's length.
class SpeechSynthesizer final : public SpeechSynthesizing {
    Q_OBJECT
public:
    SpeechSynthesizer(
        std::unique_ptr<PcmPlaying> output, SpeechDispatcherVoice::Place dispatcher, QObject *parent = nullptr);
    // Stops what speaks (the daemon's text too) and joins the worker; a daemon that never answers
    // again has its connection shut down rather than being waited for.
    ~SpeechSynthesizer() override;

    quint64 speak(const QString &text, const QString &languageCode) override;
    void stopSpeaking() override;

    // How long the worker is waited for at the end before a daemon it waits on is cut off.
    static constexpr std::chrono::milliseconds workerPatience { 2000 };

private:
    // What the worker thread alone touches.
    struct Roads;

    // On the worker thread: speaks `utterance` through the daemon, or synthesises it and hands the
    // clip back.
    void speakOnWorker(Roads &roads, quint64 utterance, const QString &text, const QString &languageCode);
    // On the worker thread: the daemon at the place given, connected to once (and once more after it
    // went away); none when it does not answer.
    SpeechDispatcherVoice *dispatcherOnWorker(Roads &roads);
    void dropDispatcherOnWorker(Roads &roads);
    // Silences the current utterance (the daemon's text too) and ends it.
    void stopCurrent(const QString &outcome);
    void onSynthesised(quint64 utterance, const PcmBuffer &clip);
    void onClipEnded(bool heard);
    // Ends the current utterance, with a log line when `outcome` says why it was not spoken.
    void endCurrent(const QString &outcome = {});

    std::unique_ptr<PcmPlaying> m_output;
    QThread m_thread;
    QObject *m_worker; // lives on m_thread
    std::unique_ptr<Roads> m_roads; // touched on m_thread only, destroyed there
    std::mutex m_socketLock;
    int m_dispatcherSocket = -1; // the daemon's connection, under m_socketLock
    std::atomic<quint64> m_wanted { 0 }; // the newest utterance: older ones are not synthesised
    QTimer m_deadline;
    quint64 m_lastUtterance = 0;
    quint64 m_current = 0; // 0 when idle
    bool m_playing = false; // the current utterance sounds on m_output
};

} // namespace lexo
