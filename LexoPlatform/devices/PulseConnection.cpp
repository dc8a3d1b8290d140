/*
 * Keeps one libpulse context on a threaded main loop and tracks how far it can be used. reach()
 * starts a connection where none is alive, onContextState follows it and asks the server for its
 * name, and onServerAnswer makes it ready. A server that missed a deadline is marked silent and
 * asked again until it answers. The state is shared between callers and libpulse's thread: callers
 * hold a Lock around their calls, while the callbacks already run with the loop's lock held.
 */
#include "LexoPlatform/devices/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <mutex>

namespace lexo {

namespace {

// A wait's deadline: marks it expired and wakes the waiter.
struct PulseAlarm {
    pa_threaded_mainloop *loop;
    bool expired = false;
};

// The alarm lives on the waiter's stack, so the waiter has to free the timer event before it
// returns.
void onPulseAlarm(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *alarm)
{
    auto *fired = static_cast<PulseAlarm *>(alarm);
    fired->expired = true;
    pa_threaded_mainloop_signal(fired->loop, 0);
}

} // namespace

// Takes the pointer by reference so that the caller's field ends up null and a second cancel does
// nothing. After the cancel, the operation's callback no longer runs.
void PulseConnection::cancel(pa_operation *&operation)
{
    if (!operation)
        return;
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
    operation = nullptr;
}

PulseConnection::PulseConnection()
    : m_loop(pa_threaded_mainloop_new())
{
    pa_threaded_mainloop_set_name(m_loop, "lexo-sound");
    pa_threaded_mainloop_start(m_loop);
}

PulseConnection::~PulseConnection()
{
    pa_threaded_mainloop_lock(m_loop);
    dropContext();
    // Stopping joins the loop's thread, which needs the lock to finish its turn, so the lock must
    // be given up first.
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

// Held weakly: the connection lives as long as some user keeps it, and the next call after that
// makes a new one. The mutex spans both the look and the making, so two callers at once get the
// same connection.
std::shared_ptr<PulseConnection> PulseConnection::shared()
{
    static std::mutex mutex;
    static std::weak_ptr<PulseConnection> current;
    const std::lock_guard guard(mutex);
    std::shared_ptr<PulseConnection> connection = current.lock();
    if (!connection) {
        connection = std::make_shared<PulseConnection>();
        current = connection;
    }
    return connection;
}

PulseConnection::Lock::Lock(PulseConnection &connection)
    : m_loop(connection.m_loop)
{
    pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Lock::~Lock()
{
    pa_threaded_mainloop_unlock(m_loop);
}

// Looks without connecting. The order matters: a dead context gives none even while marked silent,
// and silent hides both ready and connecting. A context that is ready but whose server has not
// been introduced still counts as connecting.
PulseConnection::Reach PulseConnection::standing() const
{
    if (!m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        return Reach::none;
    if (m_silent)
        return Reach::silent;
    return pa_context_get_state(m_context) == PA_CONTEXT_READY && m_introduced ? Reach::ready : Reach::connecting;
}

PulseConnection::Reach PulseConnection::reach()
{
    if (m_context && PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        return standing();
    connectAnew();
    // connectAnew() leaves no context when the connection was refused at once. Otherwise an
    // earlier silence still holds, since a new attempt is not yet an answer.
    if (!m_context)
        return Reach::none;
    return m_silent ? Reach::silent : Reach::connecting;
}

PulseConnection::Reach PulseConnection::reachForPlay()
{
    const Reach now = reach();
    switch (now) {
    case Reach::silent:
        throw AudioError::serverNotResponding();
    case Reach::none:
        throw AudioError::noOutputDevice(QStringLiteral("no sound server answers: ") + m_error);
    case Reach::connecting:
    case Reach::ready:
        break;
    }
    return now;
}

AudioError::Kind PulseConnection::failureOn(pa_context *context)
{
    return context && pa_context_get_state(context) == PA_CONTEXT_READY ? AudioError::Kind::outputUnavailable
                                                                        : AudioError::Kind::noOutputDevice;
}

void PulseConnection::connectAnew()
{
    dropContext();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Lexo");
    pa_context_set_state_callback(m_context, onContextState, this);
    // A server whose socket is gone refuses here, at once.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // The error is read from the context, so this has to come before dropContext() releases
        // it.
        m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        m_silent = false;
        dropContext();
    }
}

void PulseConnection::onContextState(pa_context *context, void *connection)
{
    auto *self = static_cast<PulseConnection *>(connection);
    pa_threaded_mainloop_signal(self->m_loop, 0);
    if (context != self->m_context)
        return;
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        // Ready once the server said its name (onServerAnswer), which also tells a silent one answers.
        self->m_error.clear();
        self->m_introduced = false;
        self->m_serverName.clear();
        self->askIfAnswering();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        // A timeout while marked silent keeps the mark and reconnects in the background. The same
        // timeout without the mark, or another error such as a closed connection, clears it and
        // leaves reconnecting to the next reach().
        const int error = pa_context_errno(context);
        self->m_error = error != 0 ? QString::fromUtf8(pa_strerror(error))
                                   : QStringLiteral("the connection to the sound server ended");
        // A server that went away is no longer silent: the next play finds whether one answers. One
        // that let the connection's own wait run out still is.
        if (error != PA_ERR_TIMEOUT || !self->m_silent) {
            self->m_silent = false;
            cancel(self->m_question);
        } else {
            self->connectSoon();
        }
        self->tellListeners();
    }
}

void PulseConnection::connectSoon()
{
    // Not from inside the context's own callback: from the loop's next turn.
    if (m_reconnect)
        return;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    struct timeval now { };
    pa_gettimeofday(&now);
    m_reconnect = api->time_new(
        api, &now,
        [](pa_mainloop_api *loopApi, pa_time_event *event, const struct timeval *, void *connection) {
            auto *self = static_cast<PulseConnection *>(connection);
            // Freed and cleared before connecting, because connectAnew() goes through
            // dropContext(), which would free a timer still held in m_reconnect a second time.
            loopApi->time_free(event);
            self->m_reconnect = nullptr;
            if (self->m_silent && (!self->m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(self->m_context))))
                self->connectAnew();
        },
        this);
}

void PulseConnection::markSilent()
{
    // A repeated mark leaves the question already on its way alone instead of cancelling and
    // restarting it.
    if (m_silent)
        return;
    m_silent = true;
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        askIfAnswering();
    // A connection still being made answers by becoming ready.
}

void PulseConnection::askIfAnswering()
{
    cancel(m_question);
    m_question = pa_context_get_server_info(m_context, onServerAnswer, this);
}

void PulseConnection::onServerAnswer(pa_context *context, const pa_server_info *info, void *connection)
{
    auto *self = static_cast<PulseConnection *>(connection);
    pa_threaded_mainloop_signal(self->m_loop, 0);
    if (context != self->m_context)
        return;
    // The operation is finished, so its reference is just given back. This comes before the
    // branches because askIfAnswering() stores a new one in the same field.
    if (self->m_question) {
        pa_operation_unref(self->m_question);
        self->m_question = nullptr;
    }
    if (info) {
        self->m_serverName = QString::fromUtf8(info->server_name ? info->server_name : "");
        // Set together with the cleared silence before the listeners hear of it, so that
        // standing() already gives ready when they look.
        self->m_introduced = true;
        self->answered();
        self->tellListeners();
    } else if (self->m_silent && pa_context_get_state(context) == PA_CONTEXT_READY) {
        // libpulse's own wait for the answer ran out: the server is still held up; asked again.
        self->askIfAnswering();
    } else if (!self->m_introduced && pa_context_get_state(context) == PA_CONTEXT_READY) {
        // A server that would not say its name is taken for PulseAudio rather than left unused.
        self->m_introduced = true;
        self->tellListeners();
    }
}

bool PulseConnection::onPipeWire() const
{
    // An empty name gives false, so the answer means something only once the server has been
    // introduced.
    return m_serverName.contains(QLatin1String("PipeWire"));
}

void PulseConnection::answered()
{
    m_silent = false;
    cancel(m_question);
}

// Blocks the caller, who must hold the lock and must not be on libpulse's thread, for `patience`
// at most.
PulseConnection::Reach PulseConnection::waitUntilSettled()
{
    Reach reached = reach();
    if (reached != Reach::connecting)
        return reached;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    struct timeval deadline { };
    pa_gettimeofday(&deadline);
    pa_timeval_add(&deadline, pa_usec_t(std::chrono::microseconds(patience).count()));
    PulseAlarm alarm { m_loop };
    pa_time_event *event = api->time_new(api, &deadline, onPulseAlarm, &alarm);
    const auto settled = [this] {
        return !m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))
            || (pa_context_get_state(m_context) == PA_CONTEXT_READY && m_introduced);
    };
    // The wait releases the lock while it sleeps and takes it again on waking. Signals also come
    // for intermediate states, hence the loop: a context that turns ready wakes it, but it sleeps
    // on until the name has come too.
    while (!settled() && !alarm.expired)
        pa_threaded_mainloop_wait(m_loop);
    api->time_free(event);
    // The connection is looked at before the alarm, so an answer that arrives along with the
    // deadline still counts.
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY && m_introduced)
        return m_silent ? Reach::silent : Reach::ready;
    if (!settled()) {
        markSilent();
        return Reach::silent;
    }
    return Reach::none;
}

void PulseConnection::listen(const void *key, std::function<void()> changed)
{
    m_listeners.push_back(Listener { key, std::move(changed) });
}

void PulseConnection::forget(const void *key)
{
    std::erase_if(m_listeners, [key](const Listener &listener) { return listener.key == key; });
}

void PulseConnection::tellListeners()
{
    // Runs under the lock while the list is being walked, so a listener must be brief and must not
    // call listen() or forget() from here.
    for (const Listener &listener : m_listeners)
        listener.changed();
}

// Works with or without a context. m_silent and m_error stay as they are, which lets a silence
// outlast a reconnection.
void PulseConnection::dropContext()
{
    cancel(m_question);
    if (m_reconnect) {
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
        api->time_free(m_reconnect);
        m_reconnect = nullptr;
    }
    m_introduced = false;
    if (!m_context)
        return;
    // Removed before disconnecting, so that a deliberate drop is not reported to onContextState as
    // a lost server.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

} // namespace lexo
