#include "LexoServices/streams/DelaySlot.h"

#include "LexoPlatform/Clock.h"

#include <utility>

namespace lexo {

DelaySlot::DelaySlot(QObject *owner, Clock &clock)
    : m_clock(clock)
    , m_intent(owner)
{
}

void DelaySlot::start(std::chrono::milliseconds delay, std::function<void()> action)
{
    const IntentSlot::Ticket ticket = m_intent.begin();
    m_action = std::move(action);
    m_pending = true;
    (void)run(this, ticket, m_clock.sleepFor(delay));
}

void DelaySlot::cancel()
{
    m_intent.cancel();
    m_action = nullptr;
    m_pending = false;
}

QCoro::Task<> DelaySlot::run(DelaySlot *slot, IntentSlot::Ticket ticket, QCoro::Task<> sleeping)
{
    co_await std::move(sleeping);
    // A current ticket means the slot and its owner are still there.
    if (!ticket.isCurrent())
        co_return;
    slot->m_intent.cancel();
    slot->m_pending = false;
    // The action may start the slot again.
    const std::function<void()> action = std::exchange(slot->m_action, nullptr);
    action();
}

} // namespace lexo
