#pragma once

#include "LexoPlatform/SecretStoring.h"

#include <QMap>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <deque>
#include <utility>

namespace lexo::test {

// The keychain in memory. `unavailable` makes every call fail as a locked keyring does; the counters
// show whether anything was written or deleted. While `holding`, calls wait (as on a keyring slow to
// answer); `release()` then answers them one per turn of the event loop, in the order they came, as
// the desktop's store does: a call made meanwhile queues behind them. Each is answered from the items
// as they are when its turn comes.
class InMemorySecretStore final : public SecretStoring {
public:
    QMap<QString, QByteArray> items;
    bool unavailable = false;
    int writes = 0;
    int removals = 0;
    bool holding = false;

    [[nodiscard]] int waiting() const { return int(m_waiting.size()); }

    void release()
    {
        holding = false;
        answerNextLater();
    }

    QCoro::Task<Result> read(QString key) override
    {
        co_await Turn { this };
        if (unavailable)
            co_return failure();
        if (!items.contains(key))
            co_return Result { Status::notFound, {}, 0, {} };
        co_return Result { Status::ok, items.value(key), 0, {} };
    }

    QCoro::Task<Result> write(QString key, QByteArray data) override
    {
        co_await Turn { this };
        if (unavailable)
            co_return failure();
        ++writes;
        items.insert(key, data);
        co_return Result { Status::ok, {}, 0, {} };
    }

    QCoro::Task<Result> remove(QString key) override
    {
        co_await Turn { this };
        if (unavailable)
            co_return failure();
        ++removals;
        co_return Result { items.remove(key) > 0 ? Status::ok : Status::notFound, {}, 0, {} };
    }

private:
    void answerNextLater()
    {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                if (holding || m_waiting.empty())
                    return;
                const std::coroutine_handle<> next = m_waiting.front();
                m_waiting.pop_front();
                next.resume();
                if (!m_waiting.empty())
                    answerNextLater();
            },
            Qt::QueuedConnection);
    }

    struct Turn {
        InMemorySecretStore *store;
        bool await_ready() const noexcept { return !store->holding && store->m_waiting.empty(); }
        void await_suspend(std::coroutine_handle<> waiter) { store->m_waiting.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    static Result failure() { return { Status::unavailable, {}, 7, QStringLiteral("collection is locked") }; }

    QObject m_context;
    std::deque<std::coroutine_handle<>> m_waiting;
};

} // namespace lexo::test
