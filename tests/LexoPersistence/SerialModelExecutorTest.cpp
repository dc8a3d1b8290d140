/*
 * Runs SerialModelExecutor against a store in a temporary folder. A test submits callables that
 * receive a ModelContext on a worker thread, and the value or exception of each comes back through
 * a QCoro task that the test can await. The cases cover job order, error delivery, teardown with
 * work still queued, two executors on one thread, and what the table holds after inserts and a
 * failed transaction. Jobs write into the test's local variables, so a test reads these once an
 * await or a destructor has shown that the writers are finished.
 */
#include "LexoPersistence/SerialModelExecutor.h"
#include "LexoPersistence/CachedLibraryWord.h"
#include "LexoPersistence/ModelContext.h"
#include "LexoPersistence/PersistenceContainer.h"
#include "domain/errors/PersistenceError.h"
#include "support/Await.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QCoro/QCoroTask>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <vector>

namespace lexo {
namespace {

using test::TempFolder;

class SerialModelExecutorTest : public ::testing::Test {
protected:
    // Calls within one test name the same folder, so containers made separately refer to the same
    // place on disk. GoogleTest builds a new fixture for each test, which gives each test its own
    // m_folder.
    ModelContainer container() { return PersistenceContainer::makeDiskContainer({ m_folder.path(), std::nullopt }); }

    // Gives each row of the group as id=payload, such as "u1=w", sorted by orderIndex. The group
    // ID is taken and captured by value because the query runs later on the worker thread; the
    // executor is a reference and has to outlive the returned task.
    static QCoro::Task<QStringList> words(SerialModelExecutor &executor, QString groupID)
    {
        co_return co_await executor.submit([groupID](ModelContext &context) {
            return context.fetchTexts(QStringLiteral("SELECT serverUnitID || '=' || payloadJSON FROM CachedLibraryWord "
                                                     "WHERE groupServerID = :groupServerID ORDER BY orderIndex"),
                { { QStringLiteral(":groupServerID"), groupID } });
        });
    }

    TempFolder m_folder;
};

TEST_F(SerialModelExecutorTest, JobsRunInOrderOnOneWorkerThreadAndResumeTheCaller)
{
    SerialModelExecutor executor(container(), QStringLiteral("test.executor"));
    QList<int> order;
    QSet<QThread *> threads;
    std::vector<QCoro::Task<int>> tasks;
    // The jobs append to plain Qt containers without a lock, which works only because one thread
    // runs them one after another.
    for (int i = 0; i < 50; ++i) {
        tasks.push_back(executor.submit([&order, &threads, i](ModelContext &) {
            order.append(i);
            threads.insert(QThread::currentThread());
            return i;
        }));
    }
    QThread *resumedOn = nullptr;
    // Awaiting the last task is enough: jobs run serially, so when job 49 has answered, jobs 0 to
    // 48 have already written their entries. The task and the pointer are passed as parameters,
    // which live in the coroutine frame, and not as captures, which would live in the closure.
    const int last = test::await([](QCoro::Task<int> task, QThread **resumedOn) -> QCoro::Task<int> {
        const int value = co_await std::move(task);
        *resumedOn = QThread::currentThread();
        co_return value;
    }(std::move(tasks.back()), &resumedOn));
    EXPECT_EQ(last, 49);

    QList<int> expected(50);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    // This has to stop the test on failure, since the next line dereferences the first element.
    ASSERT_EQ(threads.size(), 1);
    EXPECT_NE(*threads.begin(), QThread::currentThread());
    EXPECT_EQ(resumedOn, QThread::currentThread());
}

TEST_F(SerialModelExecutorTest, AJobsExceptionReachesTheAwaitingCoroutine)
{
    SerialModelExecutor executor(container(), QStringLiteral("test.executor"));
    // The submit call stands outside the try block, so the failed query has to surface from the
    // await and not from queueing the job.
    auto failing = executor.submit([](ModelContext &context) {
        return context.fetchTexts(QStringLiteral("SELECT missingColumn FROM NoSuchTable"));
    });
    try {
        (void)test::await(std::move(failing));
        FAIL() << "no error";
    } catch (const PersistenceError &error) {
        EXPECT_EQ(error.kind(), PersistenceError::Kind::readFailed);
        EXPECT_TRUE(error.detail().contains(QStringLiteral("no such table"))) << error.detail().toStdString();
    }
}

TEST_F(SerialModelExecutorTest, DestroyingTheExecutorFinishesEveryQueuedJob)
{
    // Declared outside the inner scope so that it outlives the executor, whose destructor still
    // runs jobs that increment it.
    std::atomic<int> done { 0 };
    {
        SerialModelExecutor executor(container(), QStringLiteral("test.executor"));
        for (int i = 0; i < 200; ++i)
            (void)executor.submit([&done](ModelContext &) { ++done; });
    }
    EXPECT_EQ(done.load(), 200);
}

// A job still queued when its executor goes runs, but its caller is not resumed afterwards: the
// owner of the store and of the caller is gone by then, and a caller resumed into it would touch
// both (a cache write reading, then writing back through the store).
TEST_F(SerialModelExecutorTest, ACallerOfAnExecutorThatWentIsNotResumedWhenItsJobFinishes)
{
    // The kept executor is the control case: it shows that the caller does resume within the wait,
    // which gives the missing resumption in the other case its meaning.
    const struct {
        const char *name;
        bool goneBeforeTheAnswer;
    } cases[] = { { "executor kept", false }, { "executor gone", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> ran { 0 };
        // The coroutine frame holds its own shared pointer, so the counter stays valid however
        // long the suspended caller exists.
        auto resumed = std::make_shared<int>(0);
        auto executor = std::make_unique<SerialModelExecutor>(container(), QStringLiteral("test.gone"));
        const auto caller
            = [](SerialModelExecutor &store, std::atomic<int> &ran, std::shared_ptr<int> resumed) -> QCoro::Task<> {
            co_await store.submit([&ran](ModelContext &) { ++ran; });
            ++*resumed;
        };
        // A QCoro task starts running when it is called, so the job is already submitted when this
        // returns and the reset below meets a caller suspended on it.
        QCoro::Task<> waiting = caller(*executor, ran, resumed);
        if (c.goneBeforeTheAnswer) {
            executor.reset();
            EXPECT_EQ(ran.load(), 1) << "the queued job ran before the executor went";
        }
        // With the executor gone, the wait is expected to run out; it gives a wrong resumption
        // time to show itself.
        const bool answered = test::waitFor([&] { return *resumed == 1; }, 300);
        EXPECT_EQ(answered, !c.goneBeforeTheAnswer);
        EXPECT_EQ(ran.load(), 1);
    }
}

// Executors placed on one worker thread run there, each its own jobs in order; one that goes away
// finishes its queued jobs first and leaves the thread working for the others.
TEST_F(SerialModelExecutorTest, ExecutorsOnASharedThreadKeepTheirOrderAndOutliveEachOther)
{
    // Declared before both executors, so it is destroyed after them; they hold a pointer to it.
    ModelWorkerThread shared(QStringLiteral("test.shared"));
    SerialModelExecutor kept(container(), QStringLiteral("test.kept"), &shared);
    QList<int> keptOrder;
    QSet<QThread *> threads;
    std::atomic<int> goneDone { 0 };
    {
        SerialModelExecutor gone(container(), QStringLiteral("test.gone"), &shared);
        for (int i = 0; i < 100; ++i) {
            (void)kept.submit([&keptOrder, &threads, i](ModelContext &) {
                keptOrder.append(i);
                threads.insert(QThread::currentThread());
            });
            (void)gone.submit([&goneDone, &threads](ModelContext &) {
                ++goneDone;
                threads.insert(QThread::currentThread());
            });
        }
    }
    // Read straight after the scope closes, so the destructor must have waited for all 100 jobs.
    EXPECT_EQ(goneDone.load(), 100);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Shows that the thread still serves the remaining executor. As this job is queued behind the
    // 100 earlier ones, awaiting it also makes keptOrder and threads ready to read.
    test::await(kept.submit([now](ModelContext &context) {
        context.insert(CachedLibraryWord { QStringLiteral("u1"), QStringLiteral("g1"), 0, QStringLiteral("w"), now });
    }));
    EXPECT_EQ(test::await(words(kept, QStringLiteral("g1"))), QStringList { QStringLiteral("u1=w") });

    QList<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(keptOrder, expected);
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(*threads.begin(), &shared.thread());
}

TEST_F(SerialModelExecutorTest, SavingAKnownUniqueValueUpdatesItsRow)
{
    SerialModelExecutor executor(container(), QStringLiteral("test.executor"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    test::await([](SerialModelExecutor &executor, QDateTime now) -> QCoro::Task<> {
        co_await executor.submit([now](ModelContext &context) {
            context.insert(
                CachedLibraryWord { QStringLiteral("u1"), QStringLiteral("g1"), 0, QStringLiteral("first"), now });
            context.insert(
                CachedLibraryWord { QStringLiteral("u2"), QStringLiteral("g1"), 1, QStringLiteral("other"), now });
            // Repeats the serverUnitID of the first row with another group, so that row moves from
            // g1 to g2 and its payload becomes "later". A second row instead would leave
            // "u1=first" in g1.
            context.insert(
                CachedLibraryWord { QStringLiteral("u1"), QStringLiteral("g2"), 7, QStringLiteral("later"), now });
        });
    }(executor, now));

    EXPECT_EQ(test::await(words(executor, QStringLiteral("g1"))), QStringList { QStringLiteral("u2=other") });
    EXPECT_EQ(test::await(words(executor, QStringLiteral("g2"))), QStringList { QStringLiteral("u1=later") });
}

TEST_F(SerialModelExecutorTest, AFailedTransactionLeavesNothingBehind)
{
    SerialModelExecutor executor(container(), QStringLiteral("test.executor"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Queued first and awaited later; serial order alone guarantees that the row exists before the
    // transaction deletes it.
    auto keep = executor.submit([now](ModelContext &context) {
        context.insert(CachedLibraryWord { QStringLiteral("kept"), QStringLiteral("g"), 0, QStringLiteral("{}"), now });
    });
    auto failing = executor.submit([now](ModelContext &context) {
        context.transaction([&] {
            context.execute(QStringLiteral("DELETE FROM CachedLibraryWord WHERE groupServerID = :g"),
                { { QStringLiteral(":g"), QStringLiteral("g") } });
            context.insert(
                CachedLibraryWord { QStringLiteral("new"), QStringLiteral("g"), 0, QStringLiteral("{}"), now });
            // The delete and the insert have succeeded by now, so this error must undo both: a
            // lost rollback would show as a missing "kept" or an extra "new".
            context.execute(QStringLiteral("INSERT INTO NoSuchTable (x) VALUES (1)"));
        });
    });
    test::await(std::move(keep));
    EXPECT_THROW(test::await(std::move(failing)), PersistenceError);
    EXPECT_EQ(test::await(words(executor, QStringLiteral("g"))), QStringList { QStringLiteral("kept={}") });
}

TEST_F(SerialModelExecutorTest, AContextOnAFileThatLostItsLayoutFailsEveryCall)
{
    const ModelContainer good = container();
    // Built directly from a path, without makeDiskContainer. The executor is constructed outside
    // the EXPECT_THROW, so the error has to come from the first query.
    const ModelContainer missing(m_folder.filePath(QStringLiteral("elsewhere.store")));
    SerialModelExecutor executor(missing, QStringLiteral("test.executor"));
    EXPECT_THROW((void)test::await(words(executor, QStringLiteral("g"))), PersistenceError);
}

} // namespace
} // namespace lexo
