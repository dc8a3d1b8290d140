#pragma once

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace lexo {

// The reader's end of a sequence of events, whatever produces them (a streamed reply, a test's
// fake). Read with next() until it gives none. A movable owning handle: dropping it, or stop(),
// stops the producer (a streamed reply closes its connection).
template <typename Event> class EventStream {
public:
    // What a producer implements. Destroying it stops it. The task of next() holds what it needs, so
    // it may outlive the source, and a source destroyed while a next() waits ends that next() with
    // none, from the event loop. Items that are already there are handed out without suspending,
    // so a burst never deepens the stack.
    class Source {
    public:
        virtual ~Source() = default;
        // The next event, waiting for it; none once the sequence has ended. A failure is thrown as
        // a LexoError, after which the sequence has ended.
        [[nodiscard]] virtual QCoro::Task<std::optional<Event>> next() = 0;
    };

    EventStream() = default;
    explicit EventStream(std::unique_ptr<Source> source)
        : m_source(std::move(source))
    {
    }
    EventStream(EventStream &&) noexcept = default;
    // Stops the stream held before.
    EventStream &operator=(EventStream &&) noexcept = default;
    ~EventStream() = default;

    // The next event, waiting for it; none once the stream has ended or was stopped.
    [[nodiscard]] QCoro::Task<std::optional<Event>> next()
    {
        if (!m_source)
            return ended();
        return m_source->next();
    }

    // Stops the producer now; a pending next() then gives none.
    void stop() { m_source.reset(); }
    [[nodiscard]] bool isStopped() const { return !m_source; }

private:
    static QCoro::Task<std::optional<Event>> ended() { co_return std::nullopt; }

    std::unique_ptr<Source> m_source;
};

} // namespace lexo
