/*
 * Checks that a DelaySlot holds at most one waiting action, which a new start replaces, a cancel
 * drops and the owner's end silences. Time comes from a ManualClock, so nothing really sleeps and
 * due times are exact to the millisecond. Actions append their names to a shared list that
 * outlives the owner, and the tests compare this list after moving the clock.
 */
#include "LexoServices/streams/DelaySlot.h"

#include "support/ManualClock.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

using namespace std::chrono_literals;
using test::ManualClock;

// What ran, kept outside the owner so it can be read after the owner is gone.
struct DelaySlotRuns {
    QStringList ran;
};

class DelaySlotOwner : public QObject {
public:
    DelaySlotOwner(Clock &clock, std::shared_ptr<DelaySlotRuns> runs)
        : slot(this, clock)
        , m_runs(std::move(runs))
    {
    }

    void later(std::chrono::milliseconds delay, const QString &name)
    {
        // The action captures the shared list and not `this`, so the list can prove that nothing
        // ran after the owner's end.
        slot.start(delay, [runs = m_runs, name] { runs->ran.append(name); });
    }

    DelaySlot slot;

private:
    std::shared_ptr<DelaySlotRuns> m_runs;
};

TEST(DelaySlotTest, OnlyTheLastStartRunsOnceItsOwnWaitIsOver)
{
    // Each step: after `at` ms on the clock, start `name` with `delay` ms, or cancel when `name` is empty.
    struct Step {
        int at;
        const char *name;
        int delay;
    };
    // In the restart row "b" starts at 100 with a wait of 150 and is due at 250: nothing has run
    // at 200, and only "b" has at 400. Had "a" kept its place, it would show at 200.
    const struct {
        const char *title;
        QList<Step> steps;
        // What has run at 100, 200, 400 and 1000 ms.
        QList<QStringList> ran;
    } cases[] = {
        { "one start", { { 0, "a", 150 } }, { {}, { "a" }, { "a" }, { "a" } } },
        { "a restart replaces the waiting one and waits anew", { { 0, "a", 150 }, { 100, "b", 150 } },
            { {}, {}, { "b" }, { "b" } } },
        { "cancelled", { { 0, "a", 150 }, { 100, "", 0 } }, { {}, {}, {}, {} } },
        { "a start after the first ran runs too", { { 0, "a", 50 }, { 100, "b", 50 } },
            { { "a" }, { "a", "b" }, { "a", "b" }, { "a", "b" } } },
        { "no wait runs at once", { { 0, "a", 0 } }, { { "a" }, { "a" }, { "a" }, { "a" } } },
    };
    const int checks[] = { 100, 200, 400, 1000 };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        ManualClock clock;
        auto runs = std::make_shared<DelaySlotRuns>();
        DelaySlotOwner owner(clock, runs);
        qsizetype next = 0;
        for (int check = 0; check < 4; ++check) {
            // Applies the steps due up to this check. `next` carries on across checks, so each
            // step is taken once, and steps must be listed by rising `at`.
            for (; next < c.steps.size() && c.steps[next].at <= checks[check]; ++next) {
                const Step &step = c.steps[next];
                // The clock moves first, so an action due before this step runs before the step
                // can replace or cancel it.
                clock.advanceTo(std::chrono::milliseconds(step.at));
                if (*step.name)
                    owner.later(std::chrono::milliseconds(step.delay), QString::fromLatin1(step.name));
                else
                    owner.slot.cancel();
            }
            clock.advanceTo(std::chrono::milliseconds(checks[check]));
            EXPECT_EQ(runs->ran, c.ran[check]) << "at " << checks[check] << " ms";
        }
    }
}

TEST(DelaySlotTest, PendingLastsFromTheStartUntilTheActionRunsOrIsDropped)
{
    ManualClock clock;
    auto runs = std::make_shared<DelaySlotRuns>();
    DelaySlotOwner owner(clock, runs);
    EXPECT_FALSE(owner.slot.isPending());
    owner.later(100ms, QStringLiteral("a"));
    EXPECT_TRUE(owner.slot.isPending());
    clock.advance(99ms);
    EXPECT_TRUE(owner.slot.isPending());
    // The wait ends exactly at 100 ms: still pending at 99, run and no longer pending one later.
    clock.advance(1ms);
    EXPECT_FALSE(owner.slot.isPending());
    owner.later(100ms, QStringLiteral("b"));
    owner.slot.cancel();
    EXPECT_FALSE(owner.slot.isPending());
    clock.advance(1s);
    EXPECT_EQ(runs->ran, QStringList { "a" });
}

// An action that restarts its own slot must not have the new wait wiped when it returns.
TEST(DelaySlotTest, AnActionMayStartTheSlotAgain)
{
    ManualClock clock;
    QObject owner;
    DelaySlot slot(&owner, clock);
    int ticks = 0;
    std::function<void()> tick = [&] {
        if (++ticks < 3)
            slot.start(10ms, tick);
    };
    slot.start(10ms, tick);
    // Ticks fall at 10 and 20, and the third is due at 30. Each wait counts from the tick that
    // started it, not from the 25 the clock is moved to, so 5 ms more are enough.
    clock.advance(25ms);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(slot.isPending());
    clock.advance(5ms);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(slot.isPending());
}

TEST(DelaySlotTest, NothingRunsOnceTheOwnerIsGone)
{
    ManualClock clock;
    auto runs = std::make_shared<DelaySlotRuns>();
    auto owner = std::make_unique<DelaySlotOwner>(clock, runs);
    owner->later(100ms, QStringLiteral("a"));
    owner.reset();
    clock.advance(1s);
    EXPECT_TRUE(runs->ran.isEmpty());
    EXPECT_EQ(clock.sleeperCount(), 0) << "the wait itself ended harmlessly";
}

} // namespace
} // namespace lexo
