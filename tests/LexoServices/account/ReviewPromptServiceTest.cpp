/*
 * Checks when the app may ask for a review: consent is given, the first use lies at least 14 whole
 * days back, at least 30 translations are counted, and the last prompt, if there was one, is at
 * least 180 whole days old. The service keeps its dates and count in the settings and reads the
 * time through a callback, so the tests write the settings directly and move a clock variable.
 * Recording a translation raises the count first and then checks the conditions. A prompt stores
 * its time, which blocks the following ones. One shared contract runs against both the service and
 * its fake.
 */
#include "LexoServices/account/ReviewPromptService.h"
#include "LexoServices/account/ReviewRequesting.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

#include "support/TempFolder.h"
#include "support/fakes/FakeReviewPromptTiming.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Days = qint64;
// Both constants are in seconds, the unit addSecs takes. A day here is a fixed 86,400 seconds,
// whatever the calendar does.
constexpr qint64 hour = 60 * 60;
constexpr qint64 day = 24 * hour;

class FakeReviewRequester final : public ReviewRequesting {
public:
    int requests = 0;
    void requestReview() override { ++requests; }
};

class ReviewPromptTest : public ::testing::Test {
protected:
    test::TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    // A manual clock in local time.
    QDateTime now { QDate(2025, 3, 29), QTime(12, 0) };
    // The callback reads now at the moment of the call, so assigning to now moves the service's
    // clock. The service is declared after defaults and now because members are built in order of
    // declaration and it refers to both.
    ReviewPromptService review { defaults, [this] { return now; } };

    [[nodiscard]] QDateTime ago(qint64 seconds) const { return now.addSecs(-seconds); }

    // Every condition met: consent, first use 20 days ago, 100 translations, never asked.
    void meetEveryCondition()
    {
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
        defaults.setValue(ReviewPromptService::installAtKey, ago(20 * day));
        defaults.setValue(ReviewPromptService::translateCountKey, 100);
        // Removing the last prompt matters when this runs again between table rows, since a row
        // may have left a date there.
        defaults.removeValue(ReviewPromptService::lastPromptAtKey);
    }
};

// What a screen relies on, through the role, with a prompt due: a finished translation asks once;
// right after that it asks no more.
void expectReviewTimingContract(ReviewPromptTiming &timing)
{
    FakeReviewRequester requester;
    // The caller must have made a prompt due beforehand. This assertion stops the contract early
    // if it did not.
    ASSERT_TRUE(timing.shouldPrompt());
    EXPECT_TRUE(timing.recordTranslationAndPromptIfDue(requester));
    EXPECT_EQ(requester.requests, 1);
    EXPECT_FALSE(timing.shouldPrompt());
    EXPECT_FALSE(timing.recordTranslationAndPromptIfDue(requester));
    EXPECT_EQ(requester.requests, 1);
}

TEST_F(ReviewPromptTest, TheServiceAndTheFakeKeepTheTimingContract)
{
    meetEveryCondition();
    expectReviewTimingContract(review);
    // Both recorded translations count, including the one that did not prompt: 100 + 2 = 102.
    EXPECT_EQ(defaults.value(ReviewPromptService::translateCountKey).toInt(), 102);

    test::FakeReviewPromptTiming fake;
    fake.due = true;
    expectReviewTimingContract(fake);
    EXPECT_EQ(fake.translations, 2);
    EXPECT_EQ(fake.prompts, 1);
}

TEST_F(ReviewPromptTest, ChecksEachConditionAtItsBoundary)
{
    struct Case {
        const char *name;
        QString key;
        std::optional<QVariant> value; // none: removed
        bool expected;
    };
    const QString consent = LexoSettingsKeys::aiConsent;
    const QString installAt = ReviewPromptService::installAtKey;
    const QString count = ReviewPromptService::translateCountKey;
    const QString lastPromptAt = ReviewPromptService::lastPromptAtKey;
    // A row changes one key from the state where the conditions are met, so its result comes from
    // that key alone. Unreadable values differ by key: a bad first-use date blocks the prompt,
    // while a bad last-prompt date is treated as never asked.
    const QList<Case> cases = {
        { "all met", consent, true, true },
        { "no consent", consent, std::nullopt, false },
        { "consent refused", consent, false, false },
        { "no first use", installAt, std::nullopt, false },
        { "first use not a date", installAt, QStringLiteral("2025-01-01"), false },
        { "first use 13 d 23 h ago", installAt, ago(13 * day + 23 * hour), false },
        { "first use 14 d less a second ago", installAt, ago(14 * day - 1), false },
        { "first use 14 d ago", installAt, ago(14 * day), true },
        { "first use in the future", installAt, now.addSecs(20 * day), false },
        { "29 translations", count, 29, false },
        { "30 translations", count, 30, true },
        { "count as text", count, QStringLiteral("30"), true },
        { "count not a number", count, QStringLiteral("many"), false },
        { "asked 179 d ago", lastPromptAt, ago(179 * day), false },
        { "asked 179 d 23 h ago", lastPromptAt, ago(180 * day - hour), false },
        { "asked 180 d ago", lastPromptAt, ago(180 * day), true },
        { "last prompt not a date", lastPromptAt, QStringLiteral("yesterday"), true },
    };
    for (const Case &c : cases) {
        // Restores the keys the previous row changed or removed. Without it one failing condition
        // would carry over into the next rows.
        meetEveryCondition();
        if (c.value)
            defaults.setValue(c.key, *c.value);
        else
            defaults.removeValue(c.key);
        EXPECT_EQ(review.shouldPrompt(), c.expected) << c.name;
    }
}

TEST_F(ReviewPromptTest, WholeDaysAreTwentyFourHourDays)
{
    // Across the spring clock change in central Europe a calendar day has 23 hours; whole days do not.
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime start(QDate(2025, 3, 29), QTime(12, 0), berlin);
    EXPECT_EQ(ReviewPromptService::wholeDays(start, start.addSecs(day - hour)), 0);
    // The clock goes forward in this span, so 14 days less an hour ends at noon on 12 April, 14
    // calendar dates later. Elapsed time is 335 hours, which is 13 whole days.
    EXPECT_EQ(ReviewPromptService::wholeDays(start, start.addSecs(14 * day - hour)), 13);
    EXPECT_EQ(ReviewPromptService::wholeDays(start, start.addSecs(14 * day)), 14);
    // Minus 25 hours gives -1, as the division rounds toward zero and not down to -2.
    EXPECT_EQ(ReviewPromptService::wholeDays(start, start.addSecs(-day - hour)), -1);
}

TEST_F(ReviewPromptTest, RecordsFirstUseOnceAndCountsAcrossRelaunches)
{
    review.recordInstallIfNeeded();
    const QDateTime firstUse = now;
    now = now.addSecs(3 * day);
    // The second call comes three days later and must leave the stored date alone, or the 14 days
    // would start over.
    review.recordInstallIfNeeded();
    EXPECT_EQ(defaults.value(ReviewPromptService::installAtKey).toDateTime(), firstUse);

    for (int i = 0; i < 29; ++i)
        review.recordTranslation();

    // A relaunch reads the file again: dates and counts must survive it.
    const std::unique_ptr<QSettings> reopened = temp.reopen();
    SettingsUserDefaults relaunched(*reopened);
    ReviewPromptService later(relaunched, [this] { return now; });
    relaunched.setValue(LexoSettingsKeys::aiConsent, true);
    // Both services read the same clock. The date condition is now just met, so the 29 stored
    // translations are what still holds the prompt back, and the 30th releases it.
    now = firstUse.addSecs(14 * day);
    EXPECT_FALSE(later.shouldPrompt());
    later.recordTranslation();
    EXPECT_EQ(relaunched.value(ReviewPromptService::translateCountKey).toLongLong(), 30);
    EXPECT_TRUE(later.shouldPrompt());
}

TEST_F(ReviewPromptTest, PromptsOnceThenWaitsHalfAYear)
{
    meetEveryCondition();
    defaults.setValue(ReviewPromptService::translateCountKey, 28);
    FakeReviewRequester requester;

    EXPECT_FALSE(review.recordTranslationAndPromptIfDue(requester)); // 29
    EXPECT_TRUE(review.recordTranslationAndPromptIfDue(requester)); // 30
    EXPECT_EQ(requester.requests, 1);
    EXPECT_EQ(defaults.value(ReviewPromptService::lastPromptAtKey).toDateTime(), now);

    // One second short of 180 days counts as 179 whole days, so no prompt comes, though the
    // translation still raises the count to 31. The next one, a second later, is number 32 and
    // prompts.
    now = now.addSecs(180 * day - 1);
    EXPECT_FALSE(review.recordTranslationAndPromptIfDue(requester));
    now = now.addSecs(1);
    EXPECT_TRUE(review.recordTranslationAndPromptIfDue(requester));
    EXPECT_EQ(requester.requests, 2);
    EXPECT_EQ(defaults.value(ReviewPromptService::translateCountKey).toLongLong(), 32) << "the count is never reset";
}

} // namespace
} // namespace lexo
