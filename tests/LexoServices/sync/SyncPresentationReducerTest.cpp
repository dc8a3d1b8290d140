/*
 * Checks how SyncPresentationReducer turns connection states into what the user is shown, on a
 * clock moved by hand. ReducerRun pushes states into an upstream queue at given times, while a
 * background coroutine stamps each output value with the clock. The table test compares the full
 * list of stamped values; the last test drops the output stream early and watches when the reducer
 * lets go of its upstream and its timer.
 */
#include "LexoServices/sync/LiveSyncFixture.h"

#include "LexoServices/streams/AsyncQueue.h"
#include "LexoServices/sync/SyncPresentationReducer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lexo {

namespace {

using namespace std::chrono_literals;
using test::ManualClock;
using test::settle;
using test::StreamRecorder;
using ms = std::chrono::milliseconds;
using SyncPresentationReducerState = SSEConnectionState;
using P = SyncPresentation;

// One value of the presentation stream and the time on the clock when it arrived.
struct Shown {
    P value;
    ms at;
    friend bool operator==(const Shown &, const Shown &) = default;
    // Found by GoogleTest through the argument's type. A failed comparison then shows the value
    // followed by its time, such as `@8000`.
    friend void PrintTo(const Shown &shown, std::ostream *os)
    {
        PrintTo(shown.value, os);
        *os << "@" << shown.at.count();
    }
};

// A reducer with 2 s and 8 s grace over states pushed by hand, its output stamped with the time.
class ReducerRun {
public:
    ManualClock clock;
    std::shared_ptr<AsyncQueue<SyncPresentationReducerState>> upstream
        = AsyncQueue<SyncPresentationReducerState>::create();
    QList<Shown> shown;

    // Reading starts right here, at time 0, so the reducer's opening `silent` is stamped 0ms. The
    // returned task is not kept; the coroutine runs on without it.
    ReducerRun()
    {
        read(SyncPresentationReducer { AsyncStream<SyncPresentationReducerState>(upstream), 2s, 8s, &clock }.stream());
    }

    // Times are absolute and must not decrease from step to step. The clock moves first, so a
    // grace that ends by then fires before the new state arrives; `settle` then lets the reducer
    // handle the state and start its timer before time moves again.
    void at(ms time, SyncPresentationReducerState state)
    {
        clock.advanceTo(time);
        upstream->push(state);
        settle();
    }

private:
    QCoro::Task<> read(AsyncStream<P> stream)
    {
        for (;;) {
            const std::optional<P> value = co_await stream.next();
            if (!value)
                break;
            shown.append({ *value, clock.now() });
        }
        // Reached when the stream ends, which here follows from finishing `upstream`.
        finished = true;
    }

public:
    bool finished = false;
};

TEST(SyncPresentationReducerTest, GracePeriodsDecideWhatIsShown)
{
    struct Step {
        ms at;
        SyncPresentationReducerState state;
    };
    struct Case {
        const char *name;
        QList<Step> steps;
        QList<Shown> expected;
    };
    // The first expected value is the opening `silent`, which no state caused; after it each state
    // gives one value at once, and a grace that runs out adds another. In the last case degraded
    // at 1500 ms cancels the grace begun at 0, and connecting at 2500 ms starts a new one, so
    // `connecting` shows at 4500 ms and not at 2000 ms.
    const Case cases[] = {
        { "down and nothing else: offline after 8 s", { { 0ms, SyncPresentationReducerState::disconnected } },
            { { P::silent, 0ms }, { P::silent, 0ms }, { P::offline, 8000ms } } },
        { "down, trying at 3 s, connected at 4 s: silent throughout",
            { { 0ms, SyncPresentationReducerState::disconnected }, { 3000ms, SyncPresentationReducerState::connecting },
                { 4000ms, SyncPresentationReducerState::connected } },
            { { P::silent, 0ms }, { P::silent, 0ms }, { P::silent, 3000ms }, { P::silent, 4000ms } } },
        { "a first connection taking long: connecting after 2 s", { { 0ms, SyncPresentationReducerState::connecting } },
            { { P::silent, 0ms }, { P::silent, 0ms }, { P::connecting, 2000ms } } },
        { "connected just before the first grace ends cancels it",
            { { 0ms, SyncPresentationReducerState::connecting }, { 1999ms, SyncPresentationReducerState::connected } },
            { { P::silent, 0ms }, { P::silent, 0ms }, { P::silent, 1999ms } } },
        { "after a first connection, a minute of trying stays silent",
            { { 0ms, SyncPresentationReducerState::connected }, { 1000ms, SyncPresentationReducerState::connecting } },
            { { P::silent, 0ms }, { P::silent, 0ms }, { P::silent, 1000ms } } },
        { "degraded at once, with no timer", { { 0ms, SyncPresentationReducerState::degraded } },
            { { P::silent, 0ms }, { P::degraded, 0ms } } },
        { "degraded within the offline grace: no offline afterwards",
            { { 0ms, SyncPresentationReducerState::disconnected }, { 5000ms, SyncPresentationReducerState::degraded } },
            { { P::silent, 0ms }, { P::silent, 0ms }, { P::degraded, 5000ms } } },
        { "repeats are shown again, each restarting its grace",
            { { 0ms, SyncPresentationReducerState::connecting }, { 1500ms, SyncPresentationReducerState::degraded },
                { 2500ms, SyncPresentationReducerState::connecting } },
            { { P::silent, 0ms }, { P::silent, 0ms }, { P::degraded, 1500ms }, { P::silent, 2500ms },
                { P::connecting, 4500ms } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReducerRun run;
        for (const Step &step : c.steps)
            run.at(step.at, step.state);
        // Well past both graces, so a timer that should have been cancelled would add a value and
        // fail the comparison.
        run.clock.advance(60s);
        EXPECT_EQ(run.shown, c.expected);
        EXPECT_FALSE(run.finished);
        // Also needed for cleanup: the reading coroutine uses members of `run`, so it has to end
        // before `run` is destroyed.
        run.upstream->finish();
        settle();
        EXPECT_TRUE(run.finished);
    }
}

TEST(SyncPresentationReducerTest, DroppingTheStreamEndsTheRunAndItsTimer)
{
    ManualClock clock;
    auto upstream = AsyncQueue<SyncPresentationReducerState>::create();
    // The queue itself is moved into the reducer's stream, so this weak pointer tells when the
    // reducer has released it.
    std::weak_ptr<AsyncQueue<SyncPresentationReducerState>> watch = upstream;
    {
        StreamRecorder<P> recorder(
            SyncPresentationReducer { AsyncStream<SyncPresentationReducerState>(std::move(upstream)), 2s, 8s, &clock }
                .stream(),
            2);
        // `lock` gives a temporary owner that is gone after the statement and does not keep the
        // queue alive.
        watch.lock()->push(SyncPresentationReducerState::disconnected);
        settle();
        EXPECT_EQ(recorder.values(), (QList<P> { P::silent, P::silent }));
        EXPECT_TRUE(recorder.finished());
    }
    // The recorder stopped after two values and dropped the stream, yet the 8 s grace started by
    // the disconnected state is still waiting. Advancing by 10 s lets it run out with nobody
    // reading.
    EXPECT_EQ(clock.sleeperCount(), 1);
    clock.advance(10s);
    // The run notices at its next state and lets go of the upstream stream.
    ASSERT_FALSE(watch.expired());
    watch.lock()->push(SyncPresentationReducerState::connecting);
    settle();
    EXPECT_TRUE(watch.expired());
    // The connecting state started no new grace, because the run ended on it.
    EXPECT_EQ(clock.sleeperCount(), 0);
}

} // namespace
} // namespace lexo
