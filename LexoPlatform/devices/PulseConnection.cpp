#include "LexoPlatform/devices/PulseConnection.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <mutex>

namespace lexo {

namespace {

void onContextState(pa_context *, void *connection)
{
    static_cast<PulseConnection *>(connection)->wake();
}

// A wait's deadline: marks it expired and wakes the waiter.
struct Alarm {
    pa_threaded_mainloop *loop;
    bool expired = false;
};

void onAlarm(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *alarm)
{
    auto *fired = static_cast<Alarm *>(alarm);
    fired->expired = true;
    pa_threaded_mainloop_signal(fired->loop, 0);
}

} // namespace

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
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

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

pa_context *PulseConnection::connectedContext()
{
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return m_context;
    dropContext();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Lexo");
    pa_context_set_state_callback(m_context, onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
        dropContext();
        return nullptr;
    }
    waitFor([this] {
        const pa_context_state_t state = pa_context_get_state(m_context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        const int error = pa_context_errno(m_context);
        m_error
            = error != 0 ? QString::fromUtf8(pa_strerror(error)) : QStringLiteral("the sound server did not answer");
        dropContext();
        return nullptr;
    }
    m_error.clear();
    return m_context;
}

bool PulseConnection::answers()
{
    pa_context *context = connectedContext();
    if (!context)
        return false;
    pa_operation *question = pa_context_get_server_info(
        context,
        [](pa_context *, const pa_server_info *, void *connection) {
            static_cast<PulseConnection *>(connection)->wake();
        },
        this);
    if (!question)
        return false;
    waitFor([question] { return pa_operation_get_state(question) != PA_OPERATION_RUNNING; });
    const bool answered = pa_operation_get_state(question) == PA_OPERATION_DONE;
    if (pa_operation_get_state(question) == PA_OPERATION_RUNNING)
        pa_operation_cancel(question);
    pa_operation_unref(question);
    return answered && pa_context_get_state(context) == PA_CONTEXT_READY;
}

bool PulseConnection::waitUntilReady(pa_stream *stream)
{
    waitFor([stream] {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (pa_stream_get_state(stream) == PA_STREAM_READY)
        return true;
    const int error = m_context ? pa_context_errno(m_context) : 0;
    m_error = error != 0 ? QString::fromUtf8(pa_strerror(error)) : QStringLiteral("the stream did not start in time");
    return false;
}

void PulseConnection::wake()
{
    pa_threaded_mainloop_signal(m_loop, 0);
}

void PulseConnection::waitFor(const std::function<bool()> &settled)
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    struct timeval deadline { };
    pa_gettimeofday(&deadline);
    pa_timeval_add(&deadline, pa_usec_t(std::chrono::microseconds(patience).count()));
    Alarm alarm { m_loop };
    pa_time_event *event = api->time_new(api, &deadline, onAlarm, &alarm);
    while (!settled() && !alarm.expired)
        pa_threaded_mainloop_wait(m_loop);
    api->time_free(event);
}

void PulseConnection::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

} // namespace lexo
