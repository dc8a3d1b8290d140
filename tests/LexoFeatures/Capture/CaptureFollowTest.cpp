/*
 * Checks the scroll-follow decisions of the capture screen, along with its relative times and
 * voice meter, by calling the logic directly. The follow tests feed geometry, scroll phases and
 * counter changes to a controller and compare the request it answers: none, jump or animated. The
 * controller keeps state between calls, so within a test the order of the steps matters and each
 * expectation builds on the ones before it. The remaining tests call static functions with fixed
 * inputs, mostly as tables of cases around the limits.
 */
#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Capture/CaptureFollowController.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Capture/VoiceInputController.h"

#include <gtest/gtest.h>

#include <limits>

namespace lexo {
namespace {

using FollowController = CaptureFollowController;
using FollowRequest = CaptureFollowController::Request;
using FollowPhase = CaptureFollowController::Phase;

// Content 1000 high in a 400 viewport, `away` points above the bottom.
FollowController::Geometry awayFromBottom(double away, double viewport = 400)
{
    // The last value is the scroll offset: 60 points away in a 400 viewport gives 1000 - 400 - 60
    // = 540.
    return { 1000, viewport, 1000 - viewport - away };
}

TEST(CaptureFollowTest, TheSnapshotBandsIncludeTheirEdges)
{
    struct Case {
        double away;
        bool nearBottom;
        bool offBottom;
    };
    // Two limits are probed from both sides. Up to and including 8 points the view counts as
    // resting at the bottom, and up to and including 120 it is still near it, so 8.5 to 120 is
    // both near and off the bottom.
    for (const Case &c : { Case { 0, true, false }, Case { 8, true, false }, Case { 8.5, true, true },
             Case { 120, true, true }, Case { 120.5, false, true } }) {
        SCOPED_TRACE(c.away);
        const FollowController::Snapshot snapshot = FollowController::snapshot(awayFromBottom(c.away));
        EXPECT_EQ(snapshot, (FollowController::Snapshot { c.nearBottom, c.offBottom, 400 }));
    }
}

TEST(CaptureFollowTest, GrowthPullsARestingFollowingViewBackButNotWithinTheRepinTolerance)
{
    FollowController follow;
    // 8 points is within the tolerance, so no scroll is requested, but the viewport height is
    // stored all the same.
    EXPECT_EQ(follow.geometryChanged(awayFromBottom(8)), FollowRequest::none);
    EXPECT_EQ(follow.viewportHeight(), 400);
    // Going from 8 to 60 crosses the 8-point limit and changes the snapshot, which triggers the
    // jump. A snapshot holds the two bands and the viewport height, not the distance, so 60 and 70
    // look identical.
    EXPECT_EQ(follow.geometryChanged(awayFromBottom(60)), FollowRequest::jump);
    // The same snapshot again runs nothing.
    EXPECT_EQ(follow.geometryChanged(awayFromBottom(70)), FollowRequest::none);
}

TEST(CaptureFollowTest, AHandScrollStopsFollowingOutsideTheBandAndResumesWhenItEndsInside)
{
    FollowController follow;
    follow.geometryChanged(awayFromBottom(0));
    // Tracking marks the scroll as the user's own. Without this step the move to 300 would be
    // taken for content growth.
    EXPECT_EQ(follow.phaseChanged(FollowPhase::tracking, awayFromBottom(0)), FollowRequest::none);
    EXPECT_EQ(follow.geometryChanged(awayFromBottom(300)), FollowRequest::none);
    // 300 is beyond the 120-point band, so the hand scroll switches following off.
    EXPECT_FALSE(follow.follow().isFollowing);
    EXPECT_FALSE(follow.follow().isNearBottom);
    EXPECT_EQ(follow.phaseChanged(FollowPhase::idle, awayFromBottom(300)), FollowRequest::none);
    // Growth while scrolled away leaves the view alone.
    EXPECT_EQ(follow.geometryChanged(awayFromBottom(500)), FollowRequest::none);

    // A scroll back that ends inside the band follows again without moving...
    follow.phaseChanged(FollowPhase::tracking, awayFromBottom(500));
    // 50 is inside the band, so following resumes, but no jump is requested while the user is
    // still scrolling.
    EXPECT_EQ(follow.geometryChanged(awayFromBottom(50)), FollowRequest::none);
    EXPECT_TRUE(follow.follow().isFollowing);
    // The end of a hand scroll inside the band leaves the view where the user put it, even though
    // 50 is more than the 8-point tolerance.
    EXPECT_EQ(follow.phaseChanged(FollowPhase::idle, awayFromBottom(50)), FollowRequest::none);
    // ...until the next snapshot change finds it resting off the bottom.
    EXPECT_EQ(follow.geometryChanged(awayFromBottom(90)), FollowRequest::none);
    // The distance is still 90, but the viewport shrank from 400 to 380. That alone makes a new
    // snapshot, and the idle, following view is pulled back.
    EXPECT_EQ(follow.geometryChanged(awayFromBottom(90, 380)), FollowRequest::jump);
}

TEST(CaptureFollowTest, AnIdlePhaseAfterOurOwnScrollRepinsOnlyWhenOffTheBottom)
{
    // No tracking phase occurs in this test, so following stays on and the end of each scroll is
    // checked against the bottom: 8 points is accepted, 30 is corrected.
    FollowController follow;
    follow.phaseChanged(FollowPhase::animating, awayFromBottom(0));
    EXPECT_FALSE(follow.isScrollIdle());
    EXPECT_EQ(follow.phaseChanged(FollowPhase::idle, awayFromBottom(8)), FollowRequest::none);
    follow.phaseChanged(FollowPhase::decelerating, awayFromBottom(0));
    EXPECT_EQ(follow.phaseChanged(FollowPhase::idle, awayFromBottom(30)), FollowRequest::jump);
    EXPECT_TRUE(follow.isScrollIdle());
}

TEST(CaptureFollowTest, CountersAndTheButtonTurnFollowingOn)
{
    FollowController follow;
    // The first timeline change places the view without animation and records that in
    // `didInitialPosition`; later ones animate while following is on.
    EXPECT_EQ(follow.timelineRevisionChanged(), FollowRequest::jump);
    EXPECT_TRUE(follow.follow().didInitialPosition);
    EXPECT_EQ(follow.timelineRevisionChanged(), FollowRequest::animated);

    follow.phaseChanged(FollowPhase::tracking, awayFromBottom(0));
    // Scrolling 400 points away by hand turns following off, which is why the next timeline change
    // asks for nothing.
    follow.geometryChanged(awayFromBottom(400));
    EXPECT_EQ(follow.timelineRevisionChanged(), FollowRequest::none);
    // A submission scrolled away jumps; near the bottom it animates.
    EXPECT_EQ(follow.submitTickChanged(), FollowRequest::jump);
    // No geometry arrived in between: the previous submission already marked the view as following
    // and near the bottom, so this one animates.
    EXPECT_EQ(follow.submitTickChanged(), FollowRequest::animated);
    EXPECT_EQ(follow.focusTickChanged(), FollowRequest::jump);
    EXPECT_EQ(follow.jumpToLatest(), FollowRequest::animated);
    EXPECT_EQ(follow.follow(), (CaptureFollowState { true, true, true }));
    // A true flag turns an animated scroll into a jump but never creates a scroll out of none.
    EXPECT_EQ(FollowController::resolved(FollowRequest::animated, true), FollowRequest::jump);
    EXPECT_EQ(FollowController::resolved(FollowRequest::animated, false), FollowRequest::animated);
    EXPECT_EQ(FollowController::resolved(FollowRequest::none, true), FollowRequest::none);
}

TEST(CaptureFollowTest, TheSpacerLeavesRoomBelowTheLiveTurnOnlyWhileATurnIsShown)
{
    TranslateResult result;
    result.word = QStringLiteral("apple");
    struct Case {
        const char *name;
        CaptureState state;
        double viewport;
        double expected;
    };
    // The last two arguments of every case are 108 for the live slot and 200 for the last card.
    // The spacer is the viewport less that height less 24, so submitting gives 468 and finalized
    // 376. At a viewport of 100 the sum is -32, which must become 0, and so must a NaN viewport.
    const Case cases[] = {
        { "idle", CaptureState::idle(), 600, 0 },
        { "submitting: viewport less the slot less 24", CaptureState::submitting(QStringLiteral("a")), 600,
            600 - 108 - 24 },
        { "before the first snapshot", CaptureState::submitting(QStringLiteral("a")), 0, 0 },
        { "finalized measures the last card", CaptureState::finalized(QStringLiteral("a"), result), 600,
            600 - 200 - 24 },
        { "a turn taller than the viewport", CaptureState::submitting(QStringLiteral("a")), 100, 0 },
        { "no number", CaptureState::submitting(QStringLiteral("a")), std::numeric_limits<double>::quiet_NaN(), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FollowController::spacerHeight(c.state, c.viewport, 108, 200), c.expected);
    }
    // A last card measured at only 1 is not used; the slot height of 108 takes its place and the
    // result is 468.
    EXPECT_EQ(FollowController::spacerHeight(CaptureState::finalized(QStringLiteral("a"), result), 600, 108, 1),
        600 - 108 - 24);
    // Only this combination shows the empty state. Each of the three checks below changes a single
    // argument, and any one change is enough to hide it.
    EXPECT_TRUE(FollowController::showsEmptyState(true, CaptureState::idle(), false));
    EXPECT_FALSE(FollowController::showsEmptyState(true, CaptureState::idle(), true));
    EXPECT_FALSE(FollowController::showsEmptyState(true, CaptureState::submitting(QStringLiteral("a")), false));
    EXPECT_FALSE(FollowController::showsEmptyState(false, CaptureState::idle(), false));
}

TEST(CaptureFollowTest, RelativeTimesFollowTheCalendarOfTheZone)
{
    // The zone and the current time are fixed, so the result does not depend on the machine that
    // runs the test.
    const QTimeZone zone("Asia/Shanghai");
    const QDateTime now(QDate(2026, 5, 20), QTime(10, 30), zone);
    const auto ago = [&](double seconds) { return now.toMSecsSinceEpoch() - qint64(seconds * 1000); };
    const auto at = [&](QDate date, QTime time) { return QDateTime(date, time, zone).toMSecsSinceEpoch(); };
    // Expected texts come from the same table as the real ones, so the test checks which key and
    // argument are chosen, not the wording.
    const auto text = [](const char *key, const QString &argument = {}) {
        return argument.isEmpty() ? LexoTexts::string(QString::fromLatin1(key))
                                  : LexoTexts::formatted(QString::fromLatin1(key), { argument });
    };
    struct Case {
        const char *name;
        qint64 createdAtMs;
        QString expected;
    };
    // The limits are 60 seconds and 3600 seconds. 3599 seconds rounds down to 59 minutes, while
    // 3600 before 10:30 is 09:30 on the same date and switches to the clock time. A time in the
    // future, here one hour ahead, reads as just now.
    const Case cases[] = {
        { "59.9 s", ago(59.9), text("capture.timeJustNow") },
        { "60 s", ago(60), text("capture.timeMinutesAgo", QStringLiteral("1")) },
        { "3599 s", ago(3599), text("capture.timeMinutesAgo", QStringLiteral("59")) },
        { "3600 s", ago(3600), text("capture.timeToday", QStringLiteral("09:30")) },
        { "yesterday", at(QDate(2026, 5, 19), QTime(23, 5)), text("capture.timeYesterday", QStringLiteral("23:05")) },
        { "this year", at(QDate(2026, 3, 7), QTime(9, 5)), QStringLiteral("03-07 09:05") },
        { "an earlier year", at(QDate(2024, 3, 7), QTime(9, 5)), QStringLiteral("2024-03-07") },
        { "the future", ago(-3600), text("capture.timeJustNow") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptureView::relativeTime(c.createdAtMs, now, zone), c.expected);
    }
    // Yesterday by calendar date, even when less than a day ago.
    const QDateTime earlyMorning(QDate(2026, 5, 20), QTime(0, 30), zone);
    // Only two and a half hours separate 22:00 from 00:30, but the dates differ, and the date
    // decides.
    EXPECT_EQ(CaptureView::relativeTime(at(QDate(2026, 5, 19), QTime(22, 0)), earlyMorning, zone),
        text("capture.timeYesterday", QStringLiteral("22:00")));
}

TEST(CaptureFollowTest, MeterBarsGrowWithTheLevel)
{
    struct Case {
        double level;
        QList<double> heights;
    };
    // Each bar starts at 4 and rises in a straight line to its own maximum. At level 0.5 the first
    // bar is 4 + (14 - 4) * 0.5 = 9 and the last is 4 + (13 - 4) * 0.5 = 8.5.
    for (const Case &c :
        { Case { 0, { 4, 4, 4, 4, 4 } }, Case { 1, { 14, 20, 24, 18, 13 } }, Case { 0.5, { 9, 12, 14, 11, 8.5 } } }) {
        SCOPED_TRACE(c.level);
        const QList<double> heights = VoiceInputController::meterHeights(c.level);
        // ASSERT ends the test on a wrong count, so the loop below cannot index past the end of
        // the list.
        ASSERT_EQ(heights.size(), 5);
        for (qsizetype index = 0; index < 5; ++index)
            EXPECT_NEAR(heights.at(index), c.heights.at(index), 1e-9);
    }
}

} // namespace
} // namespace lexo
