#pragma once

#include <QObject>
#include <QPointer>

namespace lexo {

// One coroutine per user intent, only the newest lands. Each intent (a query typed, a word opened)
// starts with begin(); its coroutine checks its ticket after every co_await and touches its owner
// only while the ticket is current. A ticket stops being current once a newer intent began, the
// intent was cancelled, or the owner was destroyed, so it guards the owner's `this` as well.
//
// Each intent also has a context object that is destroyed when the intent stops being current:
// hand it to pump() and the intent's stream stops with the intent.
//
// Lives on the owner's thread, usually as the owner's member.
class IntentSlot {
public:
    class Ticket {
    public:
        // False once a newer intent began, this one was cancelled, or the owner is gone.
        [[nodiscard]] bool isCurrent() const { return !m_context.isNull(); }
        // Lives exactly as long as the intent is current; null afterwards.
        [[nodiscard]] QObject *context() const { return m_context.data(); }

    private:
        friend class IntentSlot;
        explicit Ticket(QObject *context)
            : m_context(context)
        {
        }

        QPointer<QObject> m_context;
    };

    explicit IntentSlot(QObject *owner);
    ~IntentSlot();
    IntentSlot(const IntentSlot &) = delete;
    IntentSlot &operator=(const IntentSlot &) = delete;

    // Ends the current intent, if any, and starts a new one.
    [[nodiscard]] Ticket begin();
    // Ends the current intent without starting another.
    void cancel();

private:
    QPointer<QObject> m_owner;
    QPointer<QObject> m_current;
};

} // namespace lexo
