/*
 * Follows feedback messages from being presented to leaving the list, on a clock moved by hand.
 * Presenting a message puts it on the active list, unless it is silent, and its level, duration
 * and stickiness decide whether a timer is started. It leaves when that timer ends, when it is
 * dismissed, when its action runs, or when a newer message with the same replace key takes its
 * place. The centre is an item model too, and its rows are checked along the way.
 */
#include "LexoDesignSystem/feedback/FeedbackCenter.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "support/ManualClock.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;

class FeedbackCenterTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    FeedbackCenter center { clock };
    // Watches the model's signals and row counts during every test; in fatal mode an inconsistency
    // aborts the run. It comes last because it needs the centre.
    QAbstractItemModelTester tester { &center, QAbstractItemModelTester::FailureReportingMode::Fatal };

    QStringList messages() const
    {
        QStringList texts;
        for (const Feedback &f : center.active())
            texts.append(f.message);
        return texts;
    }
    static Feedback message(const QString &text, FeedbackLevel level)
    {
        Feedback f;
        f.message = text;
        f.level = level;
        return f;
    }
};

TEST_F(FeedbackCenterTest, ASilentMessageIsOnlyGivenAnId)
{
    Feedback f = message(QStringLiteral("静默"), FeedbackLevel::silent);
    // The id exists before the message is presented, so the caller can know it in advance.
    const QUuid expected = f.id;
    EXPECT_EQ(center.present(f), expected);
    EXPECT_TRUE(center.active().isEmpty());
    EXPECT_EQ(center.dismissTaskCount(), 0);
    EXPECT_EQ(center.rowCount(), 0);
}

TEST_F(FeedbackCenterTest, ARepeatedReplaceKeyLeavesOnlyTheNewestWhichLeavesOnTime)
{
    // The key marks messages that stand for the same thing: the second one below removes this one,
    // while the message without a key replaces nothing.
    center.presentInline(QStringLiteral("第一条"), LexoIcon::info, QStringLiteral("capture.info"));
    clock.advance(1000ms);
    center.presentInline(QStringLiteral("第二条"), LexoIcon::info, QStringLiteral("capture.info"));
    center.presentInline(QStringLiteral("无键"), LexoIcon::info);
    EXPECT_EQ(messages(), (QStringList { QStringLiteral("第二条"), QStringLiteral("无键") }));
    // One timer for each message on the list; the replaced message's timer is gone.
    EXPECT_EQ(center.dismissTaskCount(), 2);

    // The first one's timer was cancelled: at its old deadline nothing leaves.
    clock.advanceTo(3200ms);
    EXPECT_EQ(messages().size(), 2);
    // Both remaining messages were presented at 1000 ms, so both are due at 4200 ms.
    clock.advanceTo(1000ms + 3200ms - 1ms);
    EXPECT_EQ(messages().size(), 2);
    clock.advanceTo(1000ms + 3200ms);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(center.dismissTaskCount(), 0);
}

TEST_F(FeedbackCenterTest, TimesOnScreenByLevelAndDuration)
{
    struct Case {
        const char *name;
        FeedbackLevel level;
        std::optional<std::chrono::milliseconds> duration;
        std::optional<std::chrono::milliseconds> leavesAfter;
    };
    // An explicit duration overrides the level's own time and also gives a banner a deadline.
    // Banners and dialogs without one stay until they are dismissed.
    const Case cases[] = {
        { "toast", FeedbackLevel::toast, std::nullopt, 2800ms },
        { "inline", FeedbackLevel::inline_, std::nullopt, 3200ms },
        { "toast with 5 s", FeedbackLevel::toast, 5000ms, 5000ms },
        { "banner with 1 s", FeedbackLevel::banner, 1000ms, 1000ms },
        { "banner", FeedbackLevel::banner, std::nullopt, std::nullopt },
        { "dialog", FeedbackLevel::dialog, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Feedback f = message(QString::fromLatin1(c.name), c.level);
        f.duration = c.duration;
        const auto start = clock.now();
        const QUuid id = center.present(f);
        // A message without a deadline is looked at just before 60 s, and again at 600 s below.
        clock.advanceTo(start + c.leavesAfter.value_or(60s) - 1ms);
        EXPECT_EQ(center.active().size(), 1);
        clock.advanceTo(start + c.leavesAfter.value_or(600s));
        EXPECT_EQ(center.active().size(), c.leavesAfter ? 0 : 1);
        // Clears messages that have no deadline, so the next case starts with an empty list; for
        // the others the id is already gone and nothing happens.
        center.dismiss(id);
    }
}

TEST_F(FeedbackCenterTest, ConvenienceOperationsFixToneColourAndIcon)
{
    center.success(QStringLiteral("已保存"), LexoIcon::check);
    center.error(QStringLiteral("失败"), LexoIcon::alertTriangle);
    int undone = 0;
    const QUuid undoId = center.presentUndo(QStringLiteral("已删除"), [&undone] { ++undone; });
    // Asserted, because the checks below index the list, which keeps the order of presenting.
    ASSERT_EQ(center.active().size(), 3);
    const Feedback &success = center.active()[0];
    EXPECT_EQ(success.tone, FeedbackTone::success);
    EXPECT_EQ(success.iconColor, LexoColor::primary());
    EXPECT_EQ(center.active()[1].iconColor, LexoColor::danger());
    const Feedback &undo = center.active()[2];
    EXPECT_EQ(undo.id, undoId);
    EXPECT_EQ(undo.icon, LexoIcon::trash);
    EXPECT_EQ(undo.iconColor, QColor(0xB8, 0x4A, 0x3F));
    EXPECT_TRUE(undo.sticky);
    ASSERT_TRUE(undo.action.has_value());
    EXPECT_EQ(undo.action->label, QStringLiteral("撤销"));
    EXPECT_FALSE(center.hasDismissTask(undoId));

    // Long enough for the success and error messages to time out; the undo message is sticky and
    // stays.
    clock.advance(1h);
    EXPECT_EQ(messages(), (QStringList { QStringLiteral("已删除") }));
    // The id is passed as text without braces. Running the action calls the callback once and also
    // removes the message.
    center.runAction(undoId.toString(QUuid::WithoutBraces));
    EXPECT_EQ(undone, 1);
    EXPECT_TRUE(center.active().isEmpty());
}

TEST_F(FeedbackCenterTest, DismissingTwiceOrAnUnknownIdChangesNothing)
{
    Feedback first = message(QStringLiteral("一"), FeedbackLevel::toast);
    Feedback second = message(QStringLiteral("二"), FeedbackLevel::toast);
    Feedback third = message(QStringLiteral("三"), FeedbackLevel::toast);
    center.present(first);
    center.present(second);
    center.present(third);
    center.dismiss(second.id);
    center.dismiss(second.id);
    center.dismiss(QUuid::createUuid());
    EXPECT_EQ(messages(), (QStringList { QStringLiteral("一"), QStringLiteral("三") }));
    // Dismissing the middle message cancelled its timer as well; the repeat and the unknown id
    // took none from the others.
    EXPECT_EQ(center.dismissTaskCount(), 2);
}

TEST_F(FeedbackCenterTest, ATimerOutlivingItsCentreDoesNothing)
{
    // Held by pointer so that the centre can be destroyed while the clock lives on.
    auto owned = std::make_unique<FeedbackCenter>(clock);
    owned->success(QStringLiteral("好"), LexoIcon::check);
    owned.reset();
    clock.advance(3s); // would crash if the timer reached the dead centre
    EXPECT_EQ(clock.sleeperCount(), 0);
}

} // namespace
} // namespace lexo
