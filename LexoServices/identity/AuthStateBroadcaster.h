#pragma once

#include "LexoServices/identity/LexoAuthState.h"

#include <QCoro/QCoroAsyncGenerator>

#include <coroutine>
#include <deque>
#include <map>
#include <memory>

namespace lexo {

// The identity state of a session and its subscribers. Each subscriber reads its own stream with an
// unbounded buffer: first the state at the time it subscribed, then every change. New states reach a
// waiting reader from the event loop, never from inside the call that changed the state, so a reader
// may call back into the session. A reader that drops its stream is forgotten.
class AuthStateBroadcaster {
public:
    explicit AuthStateBroadcaster(LexoAuthState initial);

    [[nodiscard]] const LexoAuthState &state() const { return m_state; }
    // Publishes `next` when it differs from the current state; true when it did.
    bool setState(const LexoAuthState &next);
    // Publishes `next` even when it equals the current state.
    void publish(const LexoAuthState &next);
    [[nodiscard]] QCoro::AsyncGenerator<LexoAuthState> stream();
    [[nodiscard]] int subscriberCount();

private:
    struct Subscriber {
        std::deque<LexoAuthState> queue;
        std::coroutine_handle<> reader; // suspended waiting for the queue, when set
        bool wakeScheduled = false;
    };

    static QCoro::AsyncGenerator<LexoAuthState> read(std::shared_ptr<Subscriber> subscriber);
    static void wake(const std::shared_ptr<Subscriber> &subscriber);
    void prune();

    LexoAuthState m_state;
    std::map<quint64, std::weak_ptr<Subscriber>> m_subscribers;
    quint64 m_nextId = 1;
};

} // namespace lexo
