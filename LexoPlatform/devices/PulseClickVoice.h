#pragma once

#include "LexoPlatform/AudioError.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace lexo {

class PulseConnection;
class PulseClickStream;
class PulseSample;

// A short sound played often and at once (a key's click) on the road that suits the server it plays
// on, chosen anew on each connection once the server said what it is: on PulseAudio its sample cache
// (PulseSample), which the daemon plays at almost no cost and in place; on PipeWire's PulseAudio server
// one open stream the plays are mixed into (PulseClickStream), since that server plays every cached
// sample as a stream of its own, late and bunched at typing speed. A play asked for while the
// connection is being made waits for it and then takes the road of the server that answered; one that
// waited `PulseConnection::patience` fails as a server that does not answer. Both roads report alike:
// `started` when the server took a play, `failed` when one will not sound.
class PulseClickVoice final : public QObject {
    Q_OBJECT
public:
    explicit PulseClickVoice(std::shared_ptr<PulseConnection> connection, QObject *parent = nullptr);
    ~PulseClickVoice() override;
    PulseClickVoice(const PulseClickVoice &) = delete;
    PulseClickVoice &operator=(const PulseClickVoice &) = delete;

    // The sound: interleaved float samples at `rate` with `channels` channels, at linear `volume`.
    void setClip(std::vector<float> samples, int rate, int channels);
    void setVolume(double volume);
    // Plays the sound once, over whatever sounds. Throws an AudioError when the server is known to be
    // unable to take it now.
    void play();

Q_SIGNALS:
    void started();
    void failed(lexo::AudioError::Kind reason);

private:
    // Plays on the road for the server's kind, making it on its first play.
    void playOn(bool pipeWire);
    void onConnectionChanged();
    void onOverdue();

    const std::shared_ptr<PulseConnection> m_connection;
    std::vector<float> m_samples;
    int m_rate = 0;
    int m_channels = 0;
    double m_volume = 1.0;
    std::unique_ptr<PulseSample> m_sample; // PulseAudio's road
    std::unique_ptr<PulseClickStream> m_stream; // PipeWire's road
    int m_waiting = 0; // plays asked for while the connection was being made
    QTimer m_deadline; // fails the plays that waited too long for the connection
};

} // namespace lexo
