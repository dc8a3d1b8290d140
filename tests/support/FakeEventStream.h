#pragma once

#include "LexoServices/streams/AsyncQueue.h"
#include "LexoServices/streams/EventStream.h"

#include "domain/errors/LexoError.h"

#include <QList>

#include <memory>
#include <optional>

namespace lexo::test {

// A stream a test drives by hand, for fakes of the streaming services. The test keeps the fake and
// hands stream() to the code under test; then it pushes events, fails or ends the stream, or pushes
// nothing for a while (the reader's next() waits meanwhile), and sees whether the reader let go of
// the stream. Copies share one stream. Events are delivered from the event loop once the reader
// waits, or at once when they are already there, as from a streamed reply.
template <typename Event> class FakeEventStream {
public:
    FakeEventStream()
        : m_state(std::make_shared<State>())
    {
    }

    // The reader's handle; dropping or stopping it is what isDropped() sees.
    [[nodiscard]] EventStream<Event> stream() const { return EventStream<Event>(std::make_unique<Source>(m_state)); }

    // Queues an event. An event that is final (done or error, for event types that say so) ends the
    // stream after it, as a streamed reply ends at its last event.
    void push(Event event)
    {
        bool final = false;
        if constexpr (requires(const Event &e) { e.isFinal(); })
            final = event.isFinal();
        m_state->queue->push(Item { std::move(event), nullptr });
        if (final)
            end();
    }
    // After the events already queued, next() throws `error` (its own type intact); then the stream
    // has ended.
    void fail(const LexoError &error)
    {
        m_state->queue->push(Item { std::nullopt, std::shared_ptr<const LexoError>(error.clone()) });
        end();
    }
    // After the events already queued, next() gives none.
    void end() { m_state->queue->finish(); }

    // The reader dropped or stopped its handle.
    [[nodiscard]] bool isDropped() const { return m_state->dropped; }
    [[nodiscard]] bool isEnded() const { return m_state->queue->isFinished(); }
    // A next() of the reader waits for more.
    [[nodiscard]] bool isReaderWaiting() const { return m_state->waiting > 0; }
    // Events pushed and not yet read.
    [[nodiscard]] qsizetype queuedCount() const { return m_state->queue->size(); }

private:
    struct Item {
        std::optional<Event> event;
        std::shared_ptr<const LexoError> error;
    };
    struct State {
        std::shared_ptr<AsyncQueue<Item>> queue = AsyncQueue<Item>::create();
        bool dropped = false;
        int waiting = 0;
    };

    class Source final : public EventStream<Event>::Source {
    public:
        explicit Source(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
        }
        ~Source() override
        {
            m_state->dropped = true;
            m_state->queue->close();
        }
        [[nodiscard]] QCoro::Task<std::optional<Event>> next() override { return read(m_state); }

    private:
        static QCoro::Task<std::optional<Event>> read(std::shared_ptr<State> state)
        {
            ++state->waiting;
            QCoro::Task<std::optional<Item>> taking = AsyncQueue<Item>::next(state->queue);
            std::optional<Item> item = co_await std::move(taking);
            --state->waiting;
            if (!item)
                co_return std::nullopt;
            if (item->error)
                item->error->raise();
            co_return std::move(item->event);
        }

        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<State> m_state;
};

// A stream that hands out the given events in order, whatever their kind (events after a final one
// included), then ends.
template <typename Event> [[nodiscard]] EventStream<Event> scriptedEventStream(QList<Event> events)
{
    class Source final : public EventStream<Event>::Source {
    public:
        explicit Source(QList<Event> events)
            : m_events(std::move(events))
        {
        }
        QCoro::Task<std::optional<Event>> next() override
        {
            std::optional<Event> event;
            if (!m_events.isEmpty())
                event = m_events.takeFirst();
            co_return event;
        }

    private:
        QList<Event> m_events;
    };
    return EventStream<Event>(std::make_unique<Source>(std::move(events)));
}

} // namespace lexo::test
