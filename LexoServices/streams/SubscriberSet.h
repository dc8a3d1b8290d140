#pragma once

#include "LexoServices/streams/AsyncStream.h"

#include <map>
#include <memory>
#include <optional>

namespace lexo {

// Any number of subscribers, each reading its own unbounded stream of what is published from its
// subscription on. A subscriber that drops its stream is forgotten; finishAll ends every stream
// (after the values already published).
template <typename T> class SubscriberSet {
public:
    SubscriberSet() = default;
    SubscriberSet(const SubscriberSet &) = delete;
    SubscriberSet &operator=(const SubscriberSet &) = delete;
    ~SubscriberSet() { finishAll(); }

    // A new stream.
    [[nodiscard]] AsyncStream<T> subscribe() { return add(AsyncQueue<T>::create()); }
    // A new stream whose first value is `first`. (Two overloads rather than an optional first value:
    // GCC's optimiser took the copy of an empty optional for a read of uninitialised memory.)
    [[nodiscard]] AsyncStream<T> subscribe(const T &first)
    {
        auto queue = AsyncQueue<T>::create();
        queue->push(first);
        return add(std::move(queue));
    }

    void publish(const T &value)
    {
        prune();
        for (const auto &entry : m_queues) {
            if (const auto queue = entry.second.lock())
                queue->push(value);
        }
    }

    void finishAll()
    {
        for (const auto &entry : m_queues) {
            if (const auto queue = entry.second.lock())
                queue->finish();
        }
        m_queues.clear();
    }

    [[nodiscard]] int count()
    {
        prune();
        return int(m_queues.size());
    }

private:
    AsyncStream<T> add(std::shared_ptr<AsyncQueue<T>> queue)
    {
        m_queues.emplace(m_nextId++, queue);
        return AsyncStream<T>(std::move(queue));
    }

    void prune()
    {
        std::erase_if(m_queues, [](const auto &entry) {
            const auto queue = entry.second.lock();
            return !queue || queue->isFinished();
        });
    }

    std::map<quint64, std::weak_ptr<AsyncQueue<T>>> m_queues;
    quint64 m_nextId = 1;
};

} // namespace lexo
