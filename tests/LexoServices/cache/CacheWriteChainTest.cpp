#include "LexoServices/cache/CacheWriteChain.h"

#include "support/Await.h"

#include <QCoro/QCoroTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace lexo {
namespace {

using namespace std::chrono_literals;

struct RecordingStore {
    QStringList writes;
};

// A write that lands after `delay`: a slow first write and a quick later one show whether the chain
// waits for each write before starting the next.
QCoro::Task<> delayedWrite(RecordingStore &store, QString name, std::chrono::milliseconds delay)
{
    co_await QCoro::sleepFor(delay);
    store.writes.append(name);
}

TEST(CacheWriteChainTest, WritesLandInQueueOrderAndAFailureStopsNoneAfterIt)
{
    RecordingStore store;
    CacheWriteChain<RecordingStore> chain(QStringLiteral("Test"));
    chain.enqueue(&store, [](RecordingStore &s) { return delayedWrite(s, QStringLiteral("first"), 60ms); });
    chain.enqueue(&store, [](RecordingStore &) -> QCoro::Task<> {
        throw std::runtime_error("disk full");
        co_return;
    });
    chain.enqueue(&store, [](RecordingStore &s) { return delayedWrite(s, QStringLiteral("third"), 0ms); });

    test::await(chain.done());

    EXPECT_EQ(store.writes, (QStringList { QStringLiteral("first"), QStringLiteral("third") }));
}

TEST(CacheWriteChainTest, WithoutAStoreNothingIsQueuedAndDoneReturns)
{
    CacheWriteChain<RecordingStore> chain(QStringLiteral("Test"));
    bool ran = false;
    chain.enqueue(nullptr, [&ran](RecordingStore &) -> QCoro::Task<> {
        ran = true;
        co_return;
    });
    test::await(chain.done());
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace lexo
