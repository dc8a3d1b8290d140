#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace lexo {

// A connection to the sound server (PulseAudio, or PipeWire's PulseAudio server) through libpulse, run
// on a thread of its own. It connects when first asked and again whenever it finds its connection
// lost, so a server that went away and came back, however much later, is reached at the next play.
// libpulse calls back on that thread; state shared with it is read and written only under lock().
// No server is ever started by this connection (no autospawn).
class PulseConnection {
public:
    // How long a connection or a stream is waited for before the play is given up.
    static constexpr std::chrono::milliseconds patience { 2000 };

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

    // The context connected to the server, after connecting first where there is none or it was
    // lost; nullptr when no server answers within `patience` (errorString() says why). Under lock.
    [[nodiscard]] pa_context *connectedContext();
    // Whether the server answers a question now (a connection that has not yet seen its server go
    // away still looks ready). Under lock.
    [[nodiscard]] bool answers();
    // Waits until `stream` is ready to play or failed, for `patience` at most; true when ready.
    // Under lock.
    [[nodiscard]] bool waitUntilReady(pa_stream *stream);
    // Wakes the waits above; called from libpulse's callbacks.
    void wake();
    [[nodiscard]] QString errorString() const { return m_error; }

private:
    void dropContext();
    // Waits until `settled` holds or `patience` has passed.
    void waitFor(const std::function<bool()> &settled);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    QString m_error;
};

} // namespace lexo
