#pragma once

#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

#include <coroutine>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace lexo {

// An unbounded queue between producers that run ahead and the readers that await the values. Pushing
// never blocks and never drops. Waiting readers are resumed from the event loop, never inside push()
// or finish(), so a reader may call back into whoever pushed; after a wake a reader checks its own
// conditions again, which lets an owner wake a reader that should give up (notifyReaders).
//
// Held by shared_ptr: a reader keeps the queue alive while it waits, and a wake finds no reader to
// resume once the reader's frame is gone.
template <typename T> class AsyncQueue : public std::enable_shared_from_this<AsyncQueue<T>> {
public:
    // Where a waiting reader is registered; a reader frame destroyed while it waits unregisters.
    class Ticket {
    public:
        explicit Ticket(AsyncQueue *queue)
            : m_queue(queue)
        {
        }
        ~Ticket()
        {
            if (m_id)
                m_queue->m_waiters.erase(*m_id);
        }
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;

    private:
        friend class AsyncQueue;
        AsyncQueue *m_queue;
        std::optional<quint64> m_id;
    };

    // Suspends until the queue next changes (a value, the end, or notifyReaders). Owns nothing:
    // g++ 12 may destroy a temporary awaiter twice.
    struct Change {
        Ticket *ticket;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> reader)
        {
            AsyncQueue *queue = ticket->m_queue;
            ticket->m_id = queue->m_nextId++;
            queue->m_waiters.emplace(*ticket->m_id, reader);
        }
        void await_resume() const noexcept { ticket->m_id.reset(); }
    };

    [[nodiscard]] static std::shared_ptr<AsyncQueue> create() { return std::shared_ptr<AsyncQueue>(new AsyncQueue); }

    void push(T value)
    {
        if (m_finished)
            return;
        m_values.push_back(std::move(value));
        notifyReaders();
    }

    // No values after this; readers see the ones already queued, then the end.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        notifyReaders();
    }

    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] bool isEmpty() const { return m_values.empty(); }
    [[nodiscard]] qsizetype size() const { return qsizetype(m_values.size()); }

    // The oldest value, taken without waiting; none when the queue is empty.
    // g++ 12 at -O3 takes the moved-from optional inside a queued value for "maybe uninitialized"
    // once this is inlined into a coroutine; the value is always initialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    [[nodiscard]] std::optional<T> take()
    {
        if (m_values.empty())
            return std::nullopt;
        T value = std::move(m_values.front());
        m_values.pop_front();
        return value;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    [[nodiscard]] Change change(Ticket &ticket)
    {
        return Change { &ticket };
    }

    // Wakes every waiting reader from the event loop, with or without a new value.
    void notifyReaders()
    {
        if (m_wakeScheduled || m_waiters.empty())
            return;
        m_wakeScheduled = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = this->weak_from_this()] {
                if (const std::shared_ptr<AsyncQueue> queue = weak.lock())
                    queue->wakeReaders();
            },
            Qt::QueuedConnection);
    }

    // The next value of `queue`, waiting for one; none once it is finished and drained.
    [[nodiscard]] static QCoro::Task<std::optional<T>> next(std::shared_ptr<AsyncQueue> queue)
    {
        Ticket ticket(queue.get());
        while (queue->isEmpty() && !queue->isFinished())
            co_await queue->change(ticket);
        co_return queue->take();
    }

    // Finishes the queue and lets go of the values still queued.
    void close()
    {
        m_values.clear();
        finish();
    }

private:
    AsyncQueue() = default;

    void wakeReaders()
    {
        m_wakeScheduled = false;
        QList<quint64> ids;
        for (const auto &entry : m_waiters)
            ids.append(entry.first);
        // One by one from the live table: a resumed reader may drop another reader's frame.
        for (const quint64 id : ids) {
            const auto found = m_waiters.find(id);
            if (found == m_waiters.end())
                continue;
            const std::coroutine_handle<> reader = found->second;
            m_waiters.erase(found);
            reader.resume();
        }
    }

    std::deque<T> m_values;
    bool m_finished = false;
    std::map<quint64, std::coroutine_handle<>> m_waiters;
    quint64 m_nextId = 1;
    bool m_wakeScheduled = false;
};

} // namespace lexo
