#pragma once

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/PcmBuffer.h"

#include <QObject>

#include <chrono>

namespace lexo {

// One voice of the sound output: holds one clip and plays it from the start on request.
class PcmPlaying : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Keeps `clip` for later plays; whatever sounded stops without a playedBack.
    virtual void load(PcmBuffer clip) = 0;
    // Plays the loaded clip from its first frame; a clip still sounding restarts. Returns at once,
    // without waiting for the output: `started` follows once the output took the clip, or
    // `playbackFailed` once it could not. Throws an AudioError when the output is known to be unable
    // to take it now (no clip, no sound server, a server that did not answer a play before).
    virtual void playFromStart() = 0;
    // Silences at once; no playedBack follows for what was sounding.
    virtual void stop() = 0;
    // Linear volume, 0 to 1.
    virtual void setVolume(double volume) = 0;
    // Seconds of the clip that sounds now (the one started by playFromStart, or the appended one that
    // followed it) handed to the device since it began.
    [[nodiscard]] virtual double playedSeconds() const = 0;
    // Queues `clip` to sound after everything started or queued, in the same stream, with `pauseBefore`
    // of silence in front of it: no break between the two but that pause. It then has a playedBack of
    // its own. False, and nothing changes, when it cannot join (nothing plays, or it has another
    // format): the caller then plays it on its own later. An output without a stream to join never does.
    [[nodiscard]] virtual bool append(const PcmBuffer &clip, std::chrono::milliseconds pauseBefore)
    {
        Q_UNUSED(clip);
        Q_UNUSED(pauseBefore);
        return false;
    }

    // How much sound the server is asked to hold ahead of what it plays, for the streams started from
    // now on: a stream only listened to (a listening round) can ask for more than a press's, and the
    // server then wakes less often to take it. An output without such a buffer ignores it.
    virtual void setBufferLength(std::chrono::milliseconds length) { Q_UNUSED(length); }

    // Makes this a voice for one short sound played often and at once (a key's click): a play costs
    // neither a stream of its own nor a wait, and every click keeps its place relative to its key (the
    // sound server's sample cache where that plays in place, one stream kept open for the clicks where
    // it does not). Its plays then overlap rather than restart, stop() cuts none short, and no
    // playedBack follows. An output without such a voice ignores it and plays as before.
    virtual void playAsClicks() { }

    // The buffer a listening round's output asks for.
    static constexpr std::chrono::milliseconds listeningBufferLength { 2000 };

Q_SIGNALS:
    // The clip started by the last playFromStart began to play: the output took it. Always after
    // playFromStart returned.
    void started();
    // The clip started by the last playFromStart, or one appended after it, has been played to its end:
    // the server took its last frame. One for each clip, in order.
    void playedBack();
    // The clip started by the last playFromStart stopped before its end, or never started: the sound
    // server went away or was not there (noOutputDevice), did not answer in time or stopped answering
    // in mid-clip (serverNotResponding), or, still answering, took nothing more for longer than the
    // clip lasts (outputUnavailable).
    // Nothing more of it will be heard.
    void playbackFailed(lexo::AudioError::Kind reason = lexo::AudioError::Kind::outputUnavailable);
};

} // namespace lexo
