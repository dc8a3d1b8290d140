/*
 * Checks how log text is built and redacted, which category and Qt level a line arrives with, and
 * that signpost intervals write matching begin and end lines. Formatting is tested directly, with
 * the reveal choice passed as an argument. The other tests log for real and read the lines back
 * through a LogCapture. They change process-wide state, the reveal setting and the logging filter
 * rules, and put it back for the tests that follow.
 */
#include "LexoPlatform/LexoLog.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::LogCapture;

TEST(LexoLog, FormatKeepsPublicAndRedactsPrivate)
{
    struct Case {
        const char16_t *pattern;
        std::initializer_list<LogArg> args;
        const char16_t *redacted;
        const char16_t *revealed;
    };
    // Without a marker, text is private and numbers are public: %s hides "a", while %d shows 8. An
    // explicit marker wins, so %{private}d hides 7. A doubled percent sign uses up no argument,
    // and a placeholder with none left prints (missing).
    const Case cases[] = {
        { u"path=%{public}s · %{public}s", { "/api/x", "bad" }, u"path=/api/x · bad", u"path=/api/x · bad" },
        { u"q=%{private}s", { "secret" }, u"q=<private>", u"q=secret" },
        { u"q=%s and %@", { "a", "b" }, u"q=<private> and <private>", u"q=a and b" },
        { u"Retry attempt %ld failed · code=%{public}s", { 1, "network.http_503" },
            u"Retry attempt 1 failed · code=network.http_503", u"Retry attempt 1 failed · code=network.http_503" },
        { u"len=%{private}d n=%d", { 7, 8 }, u"len=<private> n=8", u"len=7 n=8" },
        { u"100%% done %{public}s", { "ok" }, u"100% done ok", u"100% done ok" },
        { u"missing %{public}s", {}, u"missing (missing)", u"missing (missing)" },
        { u"uid=%{private, mask.hash}s", { "u1" }, u"uid=<private>", u"uid=u1" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LexoLog::format(c.pattern, c.args, false), QString::fromUtf16(c.redacted))
            << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(LexoLog::format(c.pattern, c.args, true), QString::fromUtf16(c.revealed))
            << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(LexoLog, LinesCarryTheirCategoryAndLevel)
{
    LogCapture capture;
    LexoLog::setRevealPrivate(false);
    LexoLog::notice(LexoLog::auth(), u"401 received · %{private}s", { "token-abc" });
    LexoLog::error(LexoLog::network(), u"Decode response failed · path=%{public}s", { "/api/p" });
    LexoLog::warning(LexoLog::sync(), u"w");
    LexoLog::info(LexoLog::persistence(), u"p");
    LexoLog::debug(LexoLog::app(), u"a");

    const auto entries = capture.entries();
    // Stops the test on a mismatch, since the indexing below needs all five entries.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].category, u"lexo.auth");
    // Qt has no notice level, so notice arrives as an info message.
    EXPECT_EQ(entries[0].type, QtInfoMsg);
    EXPECT_EQ(entries[0].message, u"401 received · <private>");
    EXPECT_EQ(entries[1].category, u"lexo.network");
    EXPECT_EQ(entries[1].type, QtCriticalMsg);
    EXPECT_EQ(entries[2].type, QtWarningMsg);
    EXPECT_EQ(entries[3].category, u"lexo.persistence");
    EXPECT_EQ(entries[4].type, QtDebugMsg);
    // Must come before revealing is turned on, because the capture keeps its lines and the next
    // one holds the token.
    EXPECT_FALSE(capture.allText().contains(u"token-abc"));

    LexoLog::setRevealPrivate(true);
    LexoLog::notice(LexoLog::auth(), u"401 received · %{private}s", { "token-abc" });
    // Reset before the check, so that later tests start with redaction on.
    LexoLog::setRevealPrivate(false);
    EXPECT_TRUE(capture.allText().contains(u"token-abc"));
}

TEST(LexoLog, SignpostIntervalEndsExactlyOnce)
{
    LogCapture capture;
    {
        SignpostInterval interval("apiRequest");
        // The interval has three chances to end: two calls and the destructor. Only the first may
        // write a line.
        interval.end();
        interval.end();
    }
    {
        // Nothing calls end here, so the end line has to come from the destructor.
        SignpostInterval interval("quickTranslate");
    }

    EXPECT_EQ(capture.count(QStringLiteral("signpost begin · apiRequest"), QStringLiteral("lexo.perf")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("signpost end · apiRequest"), QStringLiteral("lexo.perf")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("signpost begin · quickTranslate")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("signpost end · quickTranslate")), 1);
}

TEST(LexoLog, DisabledPerfCategoryWritesNoSignposts)
{
    LogCapture capture;
    // The inner block closes before the rules are reset, so both the begin and the end fall under
    // the filter.
    QLoggingCategory::setFilterRules(QStringLiteral("lexo.perf.debug=false"));
    {
        SignpostInterval interval("apiRequest");
    }
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(capture.count(QStringLiteral("signpost")), 0);
}

} // namespace
} // namespace lexo
