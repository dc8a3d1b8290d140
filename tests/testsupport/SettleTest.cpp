#include "support/Settle.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(SettleTest, RunsQueuedWorkAndWhatItQueuesThenDeferredDeletes)
{
    // A chain of zero-time timers, each queuing the next: only running until quiet reaches its end.
    int steps = 0;
    std::function<void()> step = [&] {
        if (++steps < 50)
            QTimer::singleShot(0, step);
    };
    QTimer::singleShot(0, step);
    bool queued = false;
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&] { queued = true; }, Qt::QueuedConnection);
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();

    EXPECT_TRUE(test::settle());
    EXPECT_EQ(steps, 50);
    EXPECT_TRUE(queued);
    EXPECT_TRUE(doomed.isNull());
}

TEST(SettleTest, GivesUpOnWorkThatNeverEnds)
{
    QTimer forever;
    forever.setInterval(0);
    forever.start();
    EXPECT_FALSE(test::settle(20));
}

} // namespace
} // namespace lexo
