/*
 * Checks that test::await drives a coroutine to its end from plain code, handing back its result
 * or rethrowing its exception.
 */
#include "support/Await.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace lexo {
namespace {

QCoro::Task<int> later(int value, bool fail)
{
    QTimer timer;
    // Even a zero timeout fires from the event loop, so the coroutine really suspends here.
    timer.start(0);
    co_await timer;
    if (fail)
        throw std::runtime_error("failed");
    co_return value;
}

QCoro::Task<> nothingLater(int &out)
{
    out = co_await later(7, false);
}

TEST(Await, ReturnsResultsAndRethrowsFailures)
{
    EXPECT_EQ(test::await(later(3, false)), 3);
    int out = 0;
    test::await(nothingLater(out));
    EXPECT_EQ(out, 7);
    EXPECT_THROW(test::await(later(3, true)), std::runtime_error);
}

} // namespace
} // namespace lexo
