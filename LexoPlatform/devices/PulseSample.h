#pragma once

#include "LexoPlatform/AudioError.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <pulse/sample.h>

#include <memory>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_stream;

namespace lexo {

class PulseConnection;

// One short sound kept in the sound server's sample cache, played from there as often as asked: the
// clip goes to the server once per connection (an upload stream, again after a reconnect, or when the
// server lost it), and each play is one `pa_context_play_sample` on the connection, so a play costs the
// server neither a stream of ours nor a wait on the caller's thread. Plays overlap; none can be cut
// short. Nothing here waits for the server: a play returns once it is sent (or, while the connection or
// the upload is still being made, once it is noted to be sent when they are), and its outcome comes back
// queued as `started` or `failed`. A play the server has not answered within the connection's patience
// fails as a server that does not answer, and the connection then refuses plays at once until it
// answers again. State shared with libpulse's thread is touched only under the connection's lock.
class PulseSample final : public QObject {
    Q_OBJECT
public:
    explicit PulseSample(std::shared_ptr<PulseConnection> connection, QObject *parent = nullptr);
    ~PulseSample() override;
    PulseSample(const PulseSample &) = delete;
    PulseSample &operator=(const PulseSample &) = delete;

    // The sound: interleaved float samples at `rate` with `channels` channels, at linear `volume`.
    // Sent to the server again before the next play.
    void setClip(std::vector<float> samples, int rate, int channels);
    void setVolume(double volume);
    // Plays the sound once, over whatever sounds. Throws an AudioError when the server is known to be
    // unable to take it now (none answers, or one did not answer in time and has not since).
    void play();

    // The name the sound goes by in the server's cache, unique to this object in this process.
    [[nodiscard]] QByteArray name() const { return m_name; }

Q_SIGNALS:
    // The server took a play.
    void started();
    // A play will not sound: the server went away (noOutputDevice), did not answer in time
    // (serverNotResponding) or refused it (outputUnavailable).
    void failed(lexo::AudioError::Kind reason);

private:
    // The following run under the connection's lock.
    void onConnectionChanged();
    [[nodiscard]] bool uploadedOnCurrent() const;
    void upload(pa_context *context);
    void sendPlay(pa_context *context);
    // Forgets an upload under way, leaving what the server holds.
    void dropUpload();
    // Fails every play still waiting for its upload, on the player's thread.
    void failWaiting(AudioError::Kind reason);
    void pruneOperations();
    static void onUploadState(pa_stream *stream, void *sample);
    static void onPlayed(pa_context *context, int success, void *sample);

    // On the player's thread.
    void onAnswered(bool success, AudioError::Kind reason);
    void onOverdue();

    const std::shared_ptr<PulseConnection> m_connection;
    const QByteArray m_name;
    pa_sample_spec m_spec {};
    double m_volume = 1.0;
    std::vector<float> m_samples; // at m_volume, as uploaded

    // Under the connection's lock.
    pa_context *m_uploadedOn = nullptr; // the connection whose server holds the sound
    pa_stream *m_upload = nullptr; // the upload under way
    int m_waiting = 0; // plays asked for while the connection or the upload was being made
    int m_unanswered = 0; // plays sent or waiting, not yet answered
    std::vector<pa_operation *> m_plays; // sent, each cancelled with this object

    QTimer m_deadline; // fails what the server has not answered in time
};

} // namespace lexo
