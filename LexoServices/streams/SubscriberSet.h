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

    // A new stream; `first`, when given, is its first value.
    [[nodiscard]] AsyncStream<T> subscribe(const std::optional<T> &first = std::nullopt)
    {
        auto queue = AsyncQueue<T>::create();
        if (first)
            queue->push(*first);
        m_queues.emplace(m_nextId++, queue);
        return AsyncStream<T>(std::move(queue));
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
