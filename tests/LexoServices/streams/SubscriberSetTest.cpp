/*
 * Checks how SubscriberSet feeds separate streams: a backlog published before anyone reads comes
 * out complete and then ends, and a destroyed stream leaves the set while another keeps receiving.
 * Reading happens in coroutines, so the tests run the event loop before they look at results.
 */
#include "LexoServices/sync/StreamRecorder.h"
#include "support/Settle.h"

#include "LexoServices/streams/SubscriberSet.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <numeric>

namespace lexo {
namespace {

using test::settle;
using test::StreamRecorder;

TEST(SubscriberSetTest, ALongBacklogArrivesWholeAndInOrderThenTheEnd)
{
    // Values already queued are handed out without suspending; a stream built on nested resumptions
    // would overflow the stack here.
    constexpr int count = 200'000;
    SubscriberSet<int> subscribers;
    AsyncStream<int> stream = subscribers.subscribe(-1);
    for (int i = 0; i < count; ++i)
        subscribers.publish(i);
    // Finished before the first read, so the end has to queue behind the values instead of
    // discarding them.
    subscribers.finishAll();
    StreamRecorder<int> recorder(std::move(stream));
    ASSERT_TRUE(test::waitFor([&] { return recorder.finished(); }));
    // One more than `count`, as the value given to subscribe comes first: -1, 0, 1 up to 199999.
    QList<int> expected(count + 1);
    std::iota(expected.begin(), expected.end(), -1);
    EXPECT_EQ(recorder.values(), expected);
}

TEST(SubscriberSetTest, ADroppedStreamIsForgottenAndItsPendingReadGivesNone)
{
    SubscriberSet<int> subscribers;
    std::optional<AsyncStream<int>> dropped = subscribers.subscribe();
    StreamRecorder<int> kept(subscribers.subscribe());
    bool ended = false;
    // Starts with a value, so that nullopt at the end can only come from the read.
    std::optional<int> got = 0;
    // Named because the suspended coroutine still uses the lambda's captures; a temporary would be
    // gone by then.
    auto pending = [&](QCoro::Task<std::optional<int>> next) -> QCoro::Task<> {
        got = co_await std::move(next);
        ended = true;
    };
    pending(dropped->next());
    settle();
    EXPECT_FALSE(ended);
    EXPECT_EQ(subscribers.count(), 2);

    dropped.reset();
    EXPECT_EQ(subscribers.count(), 1);
    subscribers.publish(7);
    settle();
    EXPECT_TRUE(ended);
    EXPECT_EQ(got, std::nullopt);
    EXPECT_EQ(kept.values(), QList<int> { 7 });
}

} // namespace
} // namespace lexo
