/*
 * Checks what detached() does with the outcome of work that nobody awaits: what it logs, at which
 * level, and whether the crash reporter hears of it. Each case starts a coroutine that parks on a
 * queue, releases it once detached() has returned, lets the event loop settle and then compares
 * the log and the fake reporter's captures.
 */
#include "LexoServices/streams/Detached.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/streams/AsyncQueue.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/fakes/IdentityFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace lexo {
namespace {

// Work that ends the way the case says once the test lets it go, so that nobody is awaiting it by
// then.
QCoro::Task<> detachedTestWork(std::shared_ptr<AsyncQueue<bool>> go, std::function<void()> end)
{
    // Parks the work until the test pushes a value. Queue and ending are parameters by value, so
    // they live in the coroutine's frame while it is suspended.
    QCoro::Task<std::optional<bool>> waiting = AsyncQueue<bool>::next(go);
    (void)co_await std::move(waiting);
    end();
}

TEST(DetachedTest, AFailureOfWorkNobodyAwaitsIsLoggedOnceAndOursIsReported)
{
    struct Case {
        const char *name;
        std::function<void()> end;
        int errorLines;
        QString logged;
        QStringList reported;
    };
    // Our own errors are logged by code and reported, a foreign exception is logged by its what()
    // text and not reported, and a cancellation leaves a line that is no error.
    const Case cases[] = {
        { "done", [] {}, 0, {}, {} },
        { "one of ours", [] { throw NetworkError::httpStatus(503, QStringLiteral("down")); }, 1,
            QStringLiteral("push voice failed · network.http_503"), { QStringLiteral("network.http_503") } },
        { "a foreign failure", [] { throw std::runtime_error("socket reset"); }, 1,
            QStringLiteral("push voice failed · socket reset"), {} },
        { "given up on", [] { throw NetworkError::cancelled(); }, 0, QStringLiteral("push voice given up"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        test::FakeCrashReporter reporter;
        const auto go = AsyncQueue<bool>::create();
        (void)detached(detachedTestWork(go, c.end), reporter, LexoLog::sync(), QStringLiteral("push voice"));
        go->push(true);
        test::settle();
        int errorLines = 0;
        // Counts critical lines whatever their text, so a second error line in other words fails
        // the case too.
        for (const auto &entry : log.entries(QStringLiteral("lexo.sync")))
            errorLines += entry.type == QtCriticalMsg ? 1 : 0;
        EXPECT_EQ(errorLines, c.errorLines);
        if (!c.logged.isEmpty()) {
            EXPECT_EQ(log.count(c.logged, QStringLiteral("lexo.sync")), 1) << log.allText().toStdString();
        }
        QStringList reported;
        for (const auto &capture : reporter.captures) {
            reported.append(capture.code);
            EXPECT_EQ(capture.hint, QStringLiteral("push voice"));
        }
        EXPECT_EQ(reported, c.reported);
    }
}

} // namespace
} // namespace lexo
