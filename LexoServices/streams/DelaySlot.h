#pragma once

#include "LexoServices/streams/IntentSlot.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace lexo {

class Clock;

// One action that runs once its wait on the clock is over (a feedback that fades, a debounce, a
// load started only when the learner stays on an item). Starting it again replaces the waiting one,
// cancel() drops it, and the owner's going drops it too: the action runs at most once per start and
// never after the owner is gone.
//
// Lives on the owner's thread as the owner's member; the clock must outlive the owner.
class DelaySlot {
public:
    DelaySlot(QObject *owner, Clock &clock);
    DelaySlot(const DelaySlot &) = delete;
    DelaySlot &operator=(const DelaySlot &) = delete;

    // Runs `action` after `delay`, in place of any action still waiting.
    void start(std::chrono::milliseconds delay, std::function<void()> action);
    void cancel();
    // An action waits.
    [[nodiscard]] bool isPending() const { return m_pending; }

private:
    static QCoro::Task<> run(DelaySlot *slot, IntentSlot::Ticket ticket, QCoro::Task<> sleeping);

    Clock &m_clock;
    IntentSlot m_intent;
    std::function<void()> m_action;
    bool m_pending = false;
};

} // namespace lexo
