#pragma once

#include "LexoServices/streams/AsyncStream.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace lexo::test {

// Reads a stream in the background, keeping what arrives; `finished` once it ends.
template <typename T> class StreamRecorder {
    struct State {
        QList<T> values;
        bool finished = false;
    };

public:
    // A subscriber's stream; with a limit the recorder stops after that many values and drops the
    // stream, as a subscriber that has had enough does.
    explicit StreamRecorder(AsyncStream<T> stream, int limit = -1)
        : m_state(std::make_shared<State>())
    {
        auto owned = std::make_shared<AsyncStream<T>>(std::move(stream));
        read([owned] { return owned->next(); }, limit, m_state);
    }
    // A queue shared with other readers, read without closing it.
    explicit StreamRecorder(std::shared_ptr<AsyncQueue<T>> queue)
        : m_state(std::make_shared<State>())
    {
        read([queue] { return AsyncQueue<T>::next(queue); }, -1, m_state);
    }

    [[nodiscard]] const QList<T> &values() const { return m_state->values; }
    [[nodiscard]] bool finished() const { return m_state->finished; }

private:
    static QCoro::Task<> read(
        std::function<QCoro::Task<std::optional<T>>()> next, int limit, std::shared_ptr<State> state)
    {
        for (;;) {
            QCoro::Task<std::optional<T>> pending = next();
            std::optional<T> value = co_await std::move(pending);
            if (!value)
                break;
            state->values.append(std::move(*value));
            if (state->values.size() == limit)
                break;
        }
        state->finished = true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace lexo::test
