/*
 * Drives the practice screen's island through its QML items: the group chip with its popover, the
 * focus timer with the live figures, the transport, the toast and the progress strip. Most tests
 * put groups on the fake backend with serve(), open a drill, and then click or type as a user
 * would, reading the outcome from item properties, the view models and the fakes' logs. Time moves
 * only as far as a test advances the manual clock, while QML animations run in real time and are
 * waited for. The last test loads a small scene of its own instead of the screen.
 */
#include "LexoFeatures/Practice/PracticeViewFixture.h"

#include "support/VisibleItems.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <chrono>

namespace lexo::test {
namespace {

using namespace std::chrono_literals;

class PracticeIslandTest : public PracticeViewTest {
protected:
    // The item is used without a null check, so `name` must be the name of an existing item. An
    // item without a text property gives an empty string.
    [[nodiscard]] QString text(const char *name) const { return item(name)->property("text").toString(); }
};

// Two groups are served so that the chip has a name to change to: it goes from the first group's
// name to the inbox's for an id no library has, and then to the second group's once that is picked
// in the popover.
TEST_F(PracticeIslandTest, AGroupNotAmongTheLibrariesIsTheInboxAndAPickClosesThePopoverBeforeItLands)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go") });
    serve(QStringLiteral("e"), QStringLiteral("旅行"), { QStringLiteral("walk") });
    showTyping();
    EXPECT_EQ(item("practiceGroupChip")->property("label").toString(), QStringLiteral("职场"));

    // A selected id that names no library reads as the inbox.
    await(s.typing.session()->runSelect(QStringLiteral("gone")));
    settle();
    EXPECT_EQ(item("practiceGroupChip")->property("label").toString(), QStringLiteral("收集箱"));

    // The chip opens the switcher; a pick closes it at once and selects the group.
    QObject *popover = loader.find(QStringLiteral("practiceGroupPopover"));
    // The popover's open state is waited for, because its rows can only be clicked once it is
    // there.
    loader.click(item("practiceGroupChip"));
    ASSERT_TRUE(loader.waitForProperty(popover, "opened", true));
    settle();
    capture(QStringLiteral("groupPopover"));
    // The hidden group picker has rows of the same names.
    const QList<QQuickItem *> rows
        = visibleItemsWith(loader.window()->contentItem(), "", "objectName", QStringLiteral("groupDropdownRow:e"));
    // Exactly one visible row must match, otherwise the click below could go to the picker's row
    // and not the popover's.
    ASSERT_EQ(rows.size(), 1);
    loader.click(rows.first());
    // Read straight after the click, with no settle() between: the popover has to close and the id
    // has to change within the click itself. A wait added here would also let a late close pass.
    EXPECT_FALSE(popover->property("opened").toBool()) << "closed before the selection ran";
    EXPECT_EQ(s.typing.session()->selectedID(), QStringLiteral("e"));
    // The words of the picked group arrive later than its id, so the label and the focus are
    // checked only after the session is running again.
    ASSERT_TRUE(loader.waitForProperty(s.typing.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    settle();
    EXPECT_EQ(item("practiceGroupChip")->property("label").toString(), QStringLiteral("旅行"));
    EXPECT_TRUE(item("typingPanel")->hasActiveFocus()) << "the keys come back once the popover closed";
}

// With no library there is nothing to switch to: in each drill the chip opens no empty popover,
// and, disabled, it is out of the keyboard's way.
TEST_F(PracticeIslandTest, WithoutALibraryTheChipOpensNoSwitcher)
{
    for (const char *mode : { "typing", "spelling", "listening" }) {
        SCOPED_TRACE(mode);
        show(QString::fromLatin1(mode));
        settle();
        QQuickItem *chip = item("practiceGroupChip");
        ASSERT_NE(chip, nullptr);
        QObject *popover = loader.find(QStringLiteral("practiceGroupPopover"));
        ASSERT_NE(popover, nullptr);
        // A drill may leave the chip hidden, and then there is nothing to click. The checks below
        // hold in either case.
        if (chip->isVisible())
            loader.click(chip);
        settle();
        EXPECT_FALSE(popover->property("opened").toBool());
        EXPECT_FALSE(chip->property("enabled").toBool());
        capture(QStringLiteral("noLibraryChip-") + QString::fromLatin1(mode));
    }
}

// Takes the timer through idle, running and paused in one go. The tooltip must read the same in
// each state, and a click must lead to 25:00 both from idle and from paused.
TEST_F(PracticeIslandTest, OneRightKeystrokeInEightReadsThirteenPercentAndAClickInAnyTimerStateStartsAgain)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("abcdefgh") });
    showTyping();
    const QString focusHelp = QStringLiteral("番茄钟 · 停手自动暂停 · 点击重开一轮");
    QQuickItem *timer = item("practiceFocusTimer");
    const auto help = [timer] { return timer->property("toolTip").toString(); };

    // Idle: a click leaves 25:00.
    EXPECT_EQ(help(), focusHelp);
    loader.click(item("practiceFocusTimer"));
    EXPECT_EQ(text("practiceFocusTimerText"), QStringLiteral("25:00"));

    // One right, seven wrong: 1 / 8 is 12.5 %, shown as 13 % beside the speed.
    typeText(QStringLiteral("a"));
    // The clock stands still unless advanced, so without this step all eight keys would fall on
    // the same instant and leave no time to measure a speed over.
    s.clock.advance(2s);
    typeText(QStringLiteral("xxxxxxx"));
    ASSERT_TRUE(shows("practiceLiveSpeed"));
    // After the right "a" the line expects "b", so the seven "x" all miss. 12.5 has to round up:
    // cutting off the fraction would show 12%.
    EXPECT_EQ(text("practiceAccuracy"), QStringLiteral("13%"));
    EXPECT_EQ(help(), focusHelp);
    capture(QStringLiteral("liveSpeed"));

    // Paused (no key for a while): still the same tooltip; a click starts a new round.
    for (int i = 0; i < 12; ++i) {
        // No timer fires by itself here, so each second is followed by a tick() made by hand,
        // which lets the model notice that the keys have stopped.
        s.clock.advance(1s);
        s.typing.tick();
    }
    settle();
    ASSERT_TRUE(s.typing.isFocusTimerIdle());
    // The round must have lost time before the click; if it still read 25:00, the check after the
    // click would prove nothing.
    EXPECT_NE(text("practiceFocusTimerText"), QStringLiteral("25:00"));
    EXPECT_EQ(help(), focusHelp);
    capture(QStringLiteral("timerPaused"));
    loader.click(item("practiceFocusTimer"));
    EXPECT_EQ(text("practiceFocusTimerText"), QStringLiteral("25:00"));
}

TEST_F(PracticeIslandTest, ListeningHasNoWordOrderButton)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go") });
    show(QStringLiteral("listening"));
    settle();
    // The parts that do show are checked along with the missing button, so a screen that failed to
    // load cannot pass as one without the button.
    EXPECT_TRUE(shows("listeningTransport"));
    EXPECT_FALSE(shows("practiceWordOrder"));
    EXPECT_TRUE(shows("practiceListToggle"));
    capture(QStringLiteral("listeningIsland"));
}

TEST_F(PracticeIslandTest, ARefusedMarkShowsItsToast)
{
    serve(QStringLiteral("g"), QStringLiteral("职场"), { QStringLiteral("go"), QStringLiteral("run") });
    // Only the first word is refused. The fake answers its change with a 403 and leaves the
    // server's set as it was.
    s.listening.archive.refused.insert(QStringLiteral("w1"));
    showTyping();
    // Control-D carries the control character 4 as its text, so the event is given both the key
    // and that text.
    hit(Qt::Key_D, QStringLiteral("\x04"), Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.feedback.active().isEmpty(); }));
    // The fake logs a call before it decides on the answer, so this shows that the mark was sent,
    // not that it was accepted.
    EXPECT_TRUE(s.listening.archive.calls.contains(QStringLiteral("set:w1:1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("toast"); }, 3000));
    // The toast's rise-in: its fade and its rise end together.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return loader.find<QQuickItem>(QStringLiteral("toast"))->opacity() == 1.0; }, 3000));
    capture(QStringLiteral("refusedToast"));

    // The row came back at the top of the list, in view.
    auto *list = loader.find<QQuickItem>(QStringLiteral("practiceItemList"));
    const QList<QQuickItem *> labels = visibleItemsWith(list, "", "objectName", QStringLiteral("practiceItemLabel"));
    // Two labels mean the refused word is listed again beside the other one.
    ASSERT_EQ(labels.size(), 2);
    for (QQuickItem *label : labels) {
        // Label positions are relative to their own rows, so they are mapped into the list first.
        // A row scrolled off above the top edge would then have a negative top.
        const QRectF inList = label->mapRectToItem(list, QRectF(0, 0, label->width(), label->height()));
        EXPECT_GE(inList.top(), 0) << label->property("text").toString().toStdString();
        EXPECT_LE(inList.bottom(), list->height());
    }
}

// The island's parts alone: the spelling strip over counts, buttons inside a disabled container.
inline const QByteArray islandPartsScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    id: scene
    property int clicks: 0
    width: 300
    height: 120
    color: LexoColor.background

    SpellingProgressStrip {
        objectName: "strip"
        x: 20
        y: 20
        active: 3
        correct: 5
        total: 4
        roundsCompleted: 0
    }
    Item {
        objectName: "container"
        y: 70
        width: 100
        height: 40
        enabled: false

        PracticeIslandButton {
            objectName: "button"
            x: 20
            symbol: "gearshape"
            help: "settings"
            onClicked: scene.clicks += 1
        }
    }
}
)";

// The strip gets more correct answers than the round has items: 5 of 4 would leave -1 to go and
// fill the ring to 1.25. Both have to stop at their limits, 0 left and a ring of 1.0.
TEST_F(PracticeIslandTest, TheSpellingStripKeepsToAFullRoundAndADisabledContainerDisablesItsButtons)
{
    QQuickItem *scene = loader.loadItemText(islandPartsScene, {}, 300, 120);
    settle();
    EXPECT_EQ(loader.find<QQuickItem>(QStringLiteral("spellingProgressText"))->property("text").toString(),
        QStringLiteral("本轮剩 0"));
    EXPECT_DOUBLE_EQ(
        loader.find<QQuickItem>(QStringLiteral("spellingProgressRing"))->property("progress").toDouble(), 1.0);

    auto *button = loader.find<QQuickItem>(QStringLiteral("button"));
    // isEnabled() takes the ancestors into account, so it is false here although the scene sets
    // nothing on the button itself.
    EXPECT_FALSE(button->isEnabled());
    loader.click(button);
    EXPECT_EQ(scene->property("clicks").toInt(), 0);
    // Only the container changes between the two clicks, so the count going from 0 to 1 can be put
    // down to it alone.
    loader.find<QQuickItem>(QStringLiteral("container"))->setEnabled(true);
    loader.click(button);
    EXPECT_EQ(scene->property("clicks").toInt(), 1) << "the same click lands once the container is enabled";
}

} // namespace
} // namespace lexo::test
