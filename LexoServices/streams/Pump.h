#pragma once

#include "LexoServices/streams/EventStream.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>

#include <concepts>
#include <exception>
#include <optional>
#include <utility>

namespace lexo {

namespace detail {

// pump's hold on its stream: the stream is stopped the moment the context object is destroyed,
// which ends a next() that waits. Not movable: the context's signal refers to it.
template <typename Event> class ContextBoundStream {
public:
    ContextBoundStream(EventStream<Event> stream, QObject *context)
        : m_stream(std::move(stream))
        , m_context(context)
    {
        if (!context) {
            m_stream.stop();
            return;
        }
        m_connection = QObject::connect(context, &QObject::destroyed, [this] { m_stream.stop(); });
    }
    ContextBoundStream(const ContextBoundStream &) = delete;
    ContextBoundStream &operator=(const ContextBoundStream &) = delete;
    ~ContextBoundStream() { QObject::disconnect(m_connection); }

    [[nodiscard]] bool isContextAlive() const { return !m_context.isNull(); }

    // The next event; none at the end or once the context is gone. A failure is thrown only while
    // the context lives.
    [[nodiscard]] QCoro::Task<std::optional<Event>> next()
    {
        std::optional<Event> event;
        std::exception_ptr failure;
        try {
            QCoro::Task<std::optional<Event>> reading = m_stream.next();
            event = co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!isContextAlive())
            event.reset();
        else if (failure)
            std::rethrow_exception(failure);
        co_return event;
    }

private:
    EventStream<Event> m_stream;
    QPointer<QObject> m_context;
    QMetaObject::Connection m_connection;
};

} // namespace detail

// Reads `stream` to its end, calling `handler` with each event while `context` lives. When `context`
// is destroyed, before or during the read, the stream is stopped at once and no later event reaches
// the handler. Returns true when the stream ran to its end, false when the context went away first.
//
// Errors: a failure of the stream (the LexoError its next() throws) or of the handler is thrown by
// the returned task, after the stream has been stopped; so the caller co_awaits pump inside its own
// try/catch. A failure that arrives after the context died is dropped with it. Events are handed to
// the handler from the event loop or straight after one another, never from inside a producer.
template <typename Event, typename Handler>
requires std::invocable<Handler &, Event &&> QCoro::Task<bool> pump(
    EventStream<Event> stream, QObject *context, Handler handler)
{
    detail::ContextBoundStream<Event> bound(std::move(stream), context);
    for (;;) {
        QCoro::Task<std::optional<Event>> reading = bound.next();
        std::optional<Event> event = co_await std::move(reading);
        if (!event)
            break;
        handler(std::move(*event));
    }
    co_return bound.isContextAlive();
}

} // namespace lexo
