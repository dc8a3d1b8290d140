#pragma once

#include "LexoPlatform/AudioError.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_server_info;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace lexo {

// A connection to the sound server (PulseAudio, or PipeWire's PulseAudio server) through libpulse, run
// on a thread of its own. It connects when first asked and again whenever it finds its connection
// lost, so a server that went away and came back, however much later, is reached at the next play.
// Nothing here waits for the server: a connection is started and its outcome comes to the listeners,
// called on libpulse's thread. A server that took longer than `patience` to answer is `silent` until
// it answers again (one question is kept out to it) or its connection is lost, so that later plays
// fail at once rather than each wait again. A connection is ready once the server has also said its
// name (the first question asked of it), so that whoever plays knows which server it plays on. libpulse calls back on
// its thread; state shared with it is read and written only under lock(). No server is ever started by this connection
// (no autospawn).
class PulseConnection {
public:
    // How long a connection or a stream is waited for before the server is taken for a silent one.
    static constexpr std::chrono::milliseconds patience { 2000 };

    // Where the connection stands.
    enum class Reach {
        ready, // connected, and the server said what it is: streams can be made on context()
        connecting, // the connection is being made (or the server asked its name); its outcome comes to the listeners
        silent, // the server did not answer in time, and has not answered since
        none, // no server takes a connection (errorString() says why)
    };

    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // The one connection the outputs of this process share, made with the first output that asks
    // and ended after the last one that holds it.
    [[nodiscard]] static std::shared_ptr<PulseConnection> shared();

    // Holds libpulse's thread out of every call below and of the streams made on the context.
    class Lock {
    public:
        explicit Lock(PulseConnection &connection);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    // Where the connection stands, after starting to connect where there is no connection or it was
    // lost. Never waits for the server. Under lock.
    [[nodiscard]] Reach reach();
    // reach() for a play: connecting or ready; a server that cannot take a play now throws the
    // AudioError the play is told (silent: not responding; none: no output device). Under lock.
    Reach reachForPlay();
    // Where the connection stands now, without connecting anew: one lost is none. Under lock.
    [[nodiscard]] Reach standing() const;
    // The connected context; only when reach() says ready. Under lock.
    [[nodiscard]] pa_context *context() const { return m_context; }
    // Whether the connected server is PipeWire's PulseAudio server rather than PulseAudio itself, as
    // its name says ("PulseAudio (on PipeWire …)"); only when reach() says ready. Under lock.
    [[nodiscard]] bool onPipeWire() const;
    // Takes the server for one that did not answer in time: reach() says silent until it answers
    // again or the connection is lost. Under lock.
    void markSilent();
    // Waits until the connection is ready or cannot be made, for `patience` at most; for a caller
    // that may wait (tests, tools), never the GUI thread. Under lock.
    [[nodiscard]] Reach waitUntilSettled();

    // `changed` is called on libpulse's thread, under lock, whenever the connection becomes ready, is
    // lost or fails, or the silent server answers. Registered and forgotten under lock, by `key`.
    void listen(const void *key, std::function<void()> changed);
    void forget(const void *key);

    [[nodiscard]] QString errorString() const { return m_error; }

    // What a stream or operation that failed on `context` tells its play: the server refused it while
    // connected (output unavailable), or the connection is gone (no output device).
    [[nodiscard]] static AudioError::Kind failureOn(pa_context *context);

    // Cancels `operation` where it is still out (its callback is then never called) and forgets it.
    // Under lock.
    static void cancel(pa_operation *&operation);

private:
    static void onContextState(pa_context *context, void *connection);
    static void onServerAnswer(pa_context *context, const pa_server_info *info, void *connection);
    void connectAnew();
    // Connects anew from libpulse's next turn: a silent server's connection that ran out of time.
    void connectSoon();
    void dropContext();
    // Asks the silent server a question whose answer says it answers again.
    void askIfAnswering();
    void answered();
    void tellListeners();

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_operation *m_question = nullptr; // out to a silent server
    pa_time_event *m_reconnect = nullptr; // connectSoon's
    bool m_silent = false;
    bool m_introduced = false; // the connected server said its name (m_serverName)
    QString m_serverName;
    QString m_error;
    struct Listener {
        const void *key;
        std::function<void()> changed;
    };
    std::vector<Listener> m_listeners;
};

} // namespace lexo
