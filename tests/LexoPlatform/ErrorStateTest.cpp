/*
 * Checks how a caught exception becomes what the user is shown: an ErrorState with its code,
 * message, hint and retry flag, or a single message. The tests hand exception_ptr values to
 * errorState, failureMessage and failureState, then compare the result and the lines a LogCapture
 * holds under lexo.app. Lexo's own errors keep their fields and leave no line there. Other
 * exceptions get the generic text or the caller's, and are logged without their own text. The
 * tests that look for leaked text first turn off the static reveal setting, because an earlier
 * value would carry over.
 */
#include "LexoPlatform/ErrorState.h"

#include "LexoPlatform/LexoLog.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/DomainError.h"
#include "domain/errors/NetworkError.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace lexo {
namespace {

using test::LogCapture;

// A real file-system failure: a folder cannot be made below a plain file.
std::exception_ptr fileSystemFailure(const test::TempFolder &folder)
{
    // Opening for writing creates the plain file, which then blocks the path below it. That path
    // contains secret-user, so the exception carries a word the log must not show.
    QFile file(folder.filePath(QStringLiteral("plain")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    try {
        std::filesystem::create_directories(
            std::filesystem::path(folder.filePath(QStringLiteral("plain/secret-user/v4")).toStdString()));
    } catch (...) {
        // The exception_ptr keeps the exception alive after the handler ends, with its real type,
        // so the code under test can rethrow it.
        return std::current_exception();
    }
    // Reached only when no exception came. ADD_FAILURE does not stop the test, so a null pointer
    // is returned to let the caller go on.
    ADD_FAILURE() << "making a folder below a file did not fail";
    return {};
}

TEST(ErrorStateTest, ForeignExceptionsBecomeTheGenericFailureAndAreLoggedWithoutTheirText)
{
    LexoLog::setRevealPrivate(false);
    test::TempFolder folder;
    const ErrorState generic = ErrorState::of(DomainError::unknown({}));
    ASSERT_EQ(generic.code, u"domain.unknown");
    // An empty generic message would make the later comparisons pass without showing that the user
    // gets any text.
    ASSERT_FALSE(generic.message.isEmpty());

    struct Case {
        const char *name;
        std::exception_ptr error;
        const char *loggedType;
    };
    const Case cases[] = {
        { "file system", fileSystemFailure(folder), "std::filesystem" },
        { "runtime error", std::make_exception_ptr(std::runtime_error("secret-user input")), "std::runtime_error" },
        { "not an std::exception", std::make_exception_ptr(42), "unknown exception" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the count of one below belongs to this exception alone.
        LogCapture log;
        EXPECT_EQ(errorState(c.error), generic);
        const auto lines = log.entries(QStringLiteral("lexo.app"));
        // ASSERT leaves the test here on a mismatch, because front() on an empty list is
        // undefined.
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.front().type, QtCriticalMsg);
        EXPECT_TRUE(lines.front().message.contains(QString::fromUtf8(c.loggedType)))
            << lines.front().message.toStdString();
        // This search is not limited to lexo.app, so the text may not slip out under another
        // category either.
        EXPECT_FALSE(log.allText().contains(QStringLiteral("secret-user")));
    }
}

TEST(ErrorStateTest, LexoErrorsKeepTheirOwnFieldsAndAreNotLoggedAgain)
{
    struct Case {
        std::exception_ptr error;
        ErrorState expected;
    };
    // Numbers given to the factories must reach the fields: 503 ends up in the code
    // network.http_503, and 42 in the message, while the hint keeps its own 60 seconds.
    const Case cases[] = {
        { std::make_exception_ptr(NetworkError::httpStatus(503)),
            { QStringLiteral("network.http_503"), QStringLiteral("服务暂时不可用"), QStringLiteral("稍等片刻后重试"),
                true } },
        { std::make_exception_ptr(AuthError::otpCooldownActive(42)),
            { QStringLiteral("auth.otp_cooldown"), QStringLiteral("请 42 秒后再试"),
                QStringLiteral("60 秒内只能发送一次"), false } },
        { std::make_exception_ptr(DomainError::invalidInput(QStringLiteral("email"), QStringLiteral("邮箱格式不对"))),
            { QStringLiteral("domain.invalid_input"), QStringLiteral("邮箱格式不对"), QStringLiteral("请检查输入"),
                false } },
    };
    for (const Case &c : cases) {
        LogCapture log;
        EXPECT_EQ(errorState(c.error), c.expected);
        EXPECT_TRUE(log.entries(QStringLiteral("lexo.app")).isEmpty());
    }
}

TEST(ErrorStateTest, AFailedOperationShowsALexoErrorsMessageAndItsOwnTextForAnythingElse)
{
    LexoLog::setRevealPrivate(false);
    const QString retry = QStringLiteral("retry text");
    struct Case {
        const char *name;
        std::exception_ptr error;
        QString shown;
        bool logged;
    };
    // A null exception_ptr counts as a foreign failure: it yields the retry text and one log line.
    // It needs handling of its own, because rethrowing a null pointer is undefined.
    const Case cases[] = {
        { "ours", std::make_exception_ptr(NetworkError::httpStatus(503)), QStringLiteral("服务暂时不可用"), false },
        { "ours with its own text",
            std::make_exception_ptr(DomainError::invalidInput(QStringLiteral("name"), QStringLiteral("名字太长"))),
            QStringLiteral("名字太长"), false },
        { "runtime error", std::make_exception_ptr(std::runtime_error("secret-user socket")), retry, true },
        { "not an std::exception", std::make_exception_ptr(42), retry, true },
        { "nothing thrown", std::exception_ptr(), retry, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(failureMessage(c.error, retry), c.shown);
        const auto lines = log.entries(QStringLiteral("lexo.app"));
        EXPECT_EQ(lines.size(), c.logged ? 1 : 0);
        EXPECT_FALSE(log.allText().contains(QStringLiteral("secret-user")));
    }
}

// The state a failed operation shows: ours whole; anything else as the generic failure told in the
// operation's own words, without the generic hint.
TEST(ErrorStateTest, AFailedOperationsStateIsALexoErrorsOwnAndTheOperationsTextForAnythingElse)
{
    LexoLog::setRevealPrivate(false);
    const QString retry = QStringLiteral("retry text");
    const ErrorState generic = ErrorState::of(DomainError::unknown({}));
    const ErrorState timeout = ErrorState::of(NetworkError::timeout());
    ASSERT_FALSE(timeout.hint.isEmpty());
    // The foreign cases below expect an empty hint. That shows the hint was dropped only if the
    // generic one had text to begin with.
    ASSERT_FALSE(generic.hint.isEmpty());
    struct Case {
        const char *name;
        std::exception_ptr error;
        ErrorState shown;
        bool logged;
    };
    // Foreign rows take the code and retry flag from the generic failure, but the message from the
    // caller. The hint is empty because it belonged to the generic wording.
    const Case cases[] = {
        { "ours", std::make_exception_ptr(NetworkError::timeout()), timeout, false },
        { "runtime error", std::make_exception_ptr(std::runtime_error("secret-user socket")),
            { generic.code, retry, QString(), generic.retryable }, true },
        { "not an std::exception", std::make_exception_ptr(42), { generic.code, retry, QString(), generic.retryable },
            true },
        { "nothing thrown", std::exception_ptr(), { generic.code, retry, QString(), generic.retryable }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const ErrorState state = failureState(c.error, retry);
        EXPECT_EQ(state, c.shown);
        EXPECT_EQ(failureMessage(c.error, retry), c.shown.message);
        // Two calls were made with the same error, failureState and failureMessage, and each logs
        // a foreign one once: 1 + 1 = 2.
        EXPECT_EQ(log.entries(QStringLiteral("lexo.app")).size(), c.logged ? 2 : 0);
        EXPECT_FALSE(log.allText().contains(QStringLiteral("secret-user")));
    }
    // Retelling swaps the message and clears the hint, while code and retryable stay as they were.
    const ErrorState told = timeout.toldAs(QStringLiteral("加载失败"));
    EXPECT_EQ(told, (ErrorState { timeout.code, QStringLiteral("加载失败"), QString(), timeout.retryable }));
}

TEST(ErrorStateTest, QmlReadsTheFieldsAsProperties)
{
    const ErrorState state = ErrorState::of(NetworkError::noConnection());
    const QMetaObject &meta = ErrorState::staticMetaObject;
    // An unknown name gives index -1, an invalid property and so an empty QVariant. A renamed
    // property therefore fails the comparisons below instead of crashing.
    const auto read = [&](const char *name) { return meta.property(meta.indexOfProperty(name)).readOnGadget(&state); };
    EXPECT_EQ(read("code").toString(), u"network.no_connection");
    EXPECT_EQ(read("message").toString(), u"网络未连接");
    EXPECT_EQ(read("hint").toString(), u"检查网络后重试");
    EXPECT_EQ(read("retryable").toBool(), true);
}

} // namespace
} // namespace lexo
