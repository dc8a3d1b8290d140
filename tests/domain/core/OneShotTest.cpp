#include "domain/core/OneShot.h"
#include "domain/core/SharedTask.h"

#include <QCoro/QCoroTask>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace lexo {
namespace {

// A waiter's coroutine: records the value it resumed with, under its name. Holds the OneShot alive
// across the await, as every user does.
QCoro::Task<> oneShotWaiter(std::shared_ptr<OneShot<QString>> shot, QString name, std::shared_ptr<QStringList> log)
{
    co_await shot->wait();
    log->append(name + QStringLiteral("=") + shot->value());
}

TEST(OneShot, TheFirstFinishWinsAndResumesEveryWaiterInOrderWhileItsGuardLives)
{
    enum class Guard { none, alive, gone };
    const struct {
        const char *name;
        int waitersBefore; // waiting before the first finish
        Guard guard;
        QStringList finishes;
        QStringList resumed; // inside the first finish, in order
        QStringList late; // a waiter that comes after the finish
    } cases[] = {
        { "one waiter, one finish", 1, Guard::none, { "answer" }, { "w1=answer" }, { "late=answer" } },
        { "the deadline after the answer changes nothing", 1, Guard::none, { "answer", "deadline" }, { "w1=answer" },
            { "late=answer" } },
        { "many waiters resume in the order they came", 3, Guard::none, { "done" }, { "w1=done", "w2=done", "w3=done" },
            { "late=done" } },
        { "finished before anyone waits", 0, Guard::none, { "early" }, {}, { "late=early" } },
        { "a live guard lets the waiter resume", 1, Guard::alive, { "answer" }, { "w1=answer" }, { "late=answer" } },
        { "a gone guard keeps the result but resumes no one", 2, Guard::gone, { "answer", "again" }, {},
            { "late=answer" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_shared<bool>(true);
        const auto shot
            = c.guard == Guard::none ? std::make_shared<OneShot<QString>>() : std::make_shared<OneShot<QString>>(owner);
        const auto log = std::make_shared<QStringList>();
        std::vector<QCoro::Task<>> waiters;
        for (int i = 1; i <= c.waitersBefore; ++i)
            waiters.push_back(oneShotWaiter(shot, QStringLiteral("w%1").arg(i), log));
        EXPECT_FALSE(shot->isDone());
        EXPECT_EQ(*log, QStringList {}) << "nobody resumes before the finish";
        if (c.guard == Guard::gone)
            owner.reset();

        for (qsizetype i = 0; i < c.finishes.size(); ++i)
            EXPECT_EQ(shot->finish(c.finishes.at(i)), i == 0) << "only the first finish counts";
        EXPECT_TRUE(shot->isDone());
        EXPECT_EQ(shot->value(), c.finishes.first());
        EXPECT_EQ(*log, c.resumed);

        if (c.guard == Guard::gone)
            continue; // a waiter of a gone owner is never resumed, nor is one that comes later asked for
        log->clear();
        QCoro::Task<> late = oneShotWaiter(shot, QStringLiteral("late"), log);
        EXPECT_TRUE(late.isReady()) << "a finished OneShot is ready at once";
        EXPECT_EQ(*log, c.late);
    }
}

QCoro::Task<int> sharedTaskWork(std::shared_ptr<OneShot<int>> gate, bool fails)
{
    co_await gate->wait();
    if (fails)
        throw std::runtime_error("refused");
    co_return gate->value();
}

QCoro::Task<> sharedTaskCaller(SharedTask<int> task, std::shared_ptr<QStringList> log)
{
    try {
        const int value = co_await task.result();
        log->append(QString::number(value));
    } catch (const std::runtime_error &error) {
        log->append(QString::fromLatin1(error.what()));
    }
}

// Shared work is a OneShot of its outcome: every caller, early or late, gets the one result or the
// one exception, and the work runs once.
TEST(OneShot, SharedWorkHandsEveryCallerTheSameOutcome)
{
    const struct {
        bool fails;
        QString each;
    } cases[] = { { false, QStringLiteral("7") }, { true, QStringLiteral("refused") } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fails);
        const auto gate = std::make_shared<OneShot<int>>();
        const SharedTask<int> shared(sharedTaskWork(gate, c.fails));
        const auto log = std::make_shared<QStringList>();
        QCoro::Task<> first = sharedTaskCaller(shared, log);
        QCoro::Task<> second = sharedTaskCaller(shared, log);
        EXPECT_FALSE(shared.isDone());
        EXPECT_EQ(*log, QStringList {});
        gate->finish(7);
        EXPECT_TRUE(shared.isDone());
        EXPECT_EQ(*log, (QStringList { c.each, c.each }));
        QCoro::Task<> late = sharedTaskCaller(shared, log);
        EXPECT_TRUE(late.isReady());
        EXPECT_EQ(*log, (QStringList { c.each, c.each, c.each }));
    }
}

} // namespace
} // namespace lexo
