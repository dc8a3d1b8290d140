#include "LexoServices/identity/AuthStateBroadcaster.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace lexo {

namespace {

template <typename Subscriber> struct NextState {
    Subscriber *subscriber;
    bool await_ready() const noexcept { return !subscriber->queue.empty(); }
    void await_suspend(std::coroutine_handle<> reader) noexcept { subscriber->reader = reader; }
    void await_resume() const noexcept { }
};

} // namespace

AuthStateBroadcaster::AuthStateBroadcaster(LexoAuthState initial)
    : m_state(std::move(initial))
{
}

bool AuthStateBroadcaster::setState(const LexoAuthState &next)
{
    if (next == m_state)
        return false;
    publish(next);
    return true;
}

void AuthStateBroadcaster::publish(const LexoAuthState &next)
{
    m_state = next;
    prune();
    for (const auto &[id, weak] : m_subscribers) {
        if (const auto subscriber = weak.lock()) {
            subscriber->queue.push_back(next);
            wake(subscriber);
        }
    }
}

QCoro::AsyncGenerator<LexoAuthState> AuthStateBroadcaster::stream()
{
    auto subscriber = std::make_shared<Subscriber>();
    subscriber->queue.push_back(m_state);
    m_subscribers.emplace(m_nextId++, subscriber);
    return read(std::move(subscriber));
}

int AuthStateBroadcaster::subscriberCount()
{
    prune();
    return int(m_subscribers.size());
}

QCoro::AsyncGenerator<LexoAuthState> AuthStateBroadcaster::read(std::shared_ptr<Subscriber> subscriber)
{
    // Destroyed with the stream, also while it waits: a late wake then finds no reader to resume.
    struct ReaderGuard {
        Subscriber *subscriber;
        ~ReaderGuard() { subscriber->reader = nullptr; }
    } guard { subscriber.get() };

    while (true) {
        co_await NextState<Subscriber> { subscriber.get() };
        LexoAuthState next = subscriber->queue.front();
        subscriber->queue.pop_front();
        co_yield next;
    }
}

void AuthStateBroadcaster::wake(const std::shared_ptr<Subscriber> &subscriber)
{
    if (!subscriber->reader || subscriber->wakeScheduled)
        return;
    subscriber->wakeScheduled = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr<Subscriber>(subscriber)] {
            const auto alive = weak.lock();
            if (!alive)
                return;
            alive->wakeScheduled = false;
            if (const auto reader = std::exchange(alive->reader, nullptr))
                reader.resume();
        },
        Qt::QueuedConnection);
}

void AuthStateBroadcaster::prune()
{
    std::erase_if(m_subscribers, [](const auto &entry) { return entry.second.expired(); });
}

} // namespace lexo
