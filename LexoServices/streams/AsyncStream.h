#pragma once

#include "LexoServices/streams/AsyncQueue.h"

#include <memory>
#include <optional>

namespace lexo {

// One reader's end of an unbounded stream: next() hands out the values in order, each reached from
// the event loop or at once when it is already there, so a long backlog never deepens the stack.
// Dropping the stream closes it: a pending next() then gives none and the producer forgets it.
template <typename T> class AsyncStream {
public:
    explicit AsyncStream(std::shared_ptr<AsyncQueue<T>> queue)
        : m_queue(std::move(queue))
    {
    }
    AsyncStream(AsyncStream &&) noexcept = default;
    AsyncStream &operator=(AsyncStream &&other) noexcept
    {
        if (this != &other) {
            close();
            m_queue = std::move(other.m_queue);
        }
        return *this;
    }
    ~AsyncStream() { close(); }

    // The next value, waiting for it; none once the stream has ended. The task holds what it needs,
    // so it may outlive the stream object.
    [[nodiscard]] QCoro::Task<std::optional<T>> next() { return AsyncQueue<T>::next(m_queue); }

private:
    void close()
    {
        if (m_queue)
            m_queue->close();
        m_queue.reset();
    }

    std::shared_ptr<AsyncQueue<T>> m_queue;
};

} // namespace lexo
