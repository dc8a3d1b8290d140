#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace lexo::test {

// Runs the work queued on the calling thread (posted events, zero-time timers, coroutine resumptions,
// deferred deletes) and what that work queues in turn, until a pass delivers no event; at most
// `maxPasses` passes. Returns whether it became quiet. For checking that something did NOT happen:
// settle, then look, instead of waiting a while.
inline bool settle(int maxPasses = 1000)
{
    // Counts every event delivered to an object of this thread.
    class Counter final : public QObject {
    public:
        int delivered = 0;

    protected:
        bool eventFilter(QObject *, QEvent *) override
        {
            ++delivered;
            return false;
        }
    };
    Counter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QTimer sentinel;
    sentinel.setSingleShot(true);
    bool quiet = false;
    for (int pass = 0; pass < maxPasses && !quiet; ++pass) {
        counter.delivered = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter.delivered > 0)
            continue;
        // Nothing ran, but a zero-time timer started a moment ago may not have been due yet. One of
        // our own started now fires after it: wait for ours; quiet when nothing else ran meanwhile.
        bool fired = false;
        const QMetaObject::Connection connection
            = QObject::connect(&sentinel, &QTimer::timeout, [&fired] { fired = true; });
        sentinel.start(0);
        counter.delivered = 0;
        while (!fired)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QObject::disconnect(connection);
        quiet = counter.delivered <= 1; // the sentinel's own timer event
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return quiet;
}

} // namespace lexo::test
