/*
 * Runs button changes through ClickSequence and compares the pointer events that come out. Each
 * row of the table starts with a new ClickSequence, hands it the changes in order with the same
 * limits, and joins the lists that take() returns. The rows fix how click counts grow and start
 * again, when a release counts as a drag, and which presses give no event.
 */
#include "LexoPlatform/desktop/ClickSequence.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace lexo {
namespace {

using ClickKind = GlobalPointerEvent::Kind;
using ClickButton = ClickSequence::Button;

// The longest gap between two presses of a multiple click, with exactly 400 ms still included, and
// the distance beyond which a release is a drag or a press starts a new count.
constexpr ClickSequence::Limits kClickLimits { std::chrono::milliseconds(400), 10 };

ClickSequence::Change clickLeftPress(QPoint at, quint32 time, bool overOurs = false)
{
    return { ClickButton::left, true, at, time, overOurs };
}
ClickSequence::Change clickLeftRelease(QPoint at)
{
    // Time 0 and overOurs false are fillers: the interval runs from press to press, and a release
    // is dropped or kept by what its press was.
    return { ClickButton::left, false, at, 0, false };
}
ClickSequence::Change clickRightPress(QPoint at, bool overOurs = false)
{
    // The time stays 0, so a right press that overwrote the left button's last press time would
    // break the row with a right click inside a double click.
    return { ClickButton::right, true, at, 0, overOurs };
}
ClickSequence::Change clickRightRelease(QPoint at)
{
    return { ClickButton::right, false, at, 0, false };
}

// Writes events on one line for a failure message, with the kind as its enum number.
std::string clickEventsText(const QList<GlobalPointerEvent> &events)
{
    QStringList parts;
    for (const GlobalPointerEvent &event : events)
        parts.append(QStringLiteral("%1 %2,%3 x%4")
                         .arg(int(event.kind))
                         .arg(event.position.x())
                         .arg(event.position.y())
                         .arg(event.clickCount));
    return parts.join(QStringLiteral(" | ")).toStdString();
}

TEST(ClickSequenceTest, PressesAndReleasesBecomeClicksDragsAndDroppedPresses)
{
    const QPoint at(100, 100);
    const QPoint near(103, 101); // 4 away
    // Distance is the horizontal and vertical parts added: 8 + 3 = 11 is over the limit of 10,
    // though the straight line of about 8.5 is not.
    const QPoint far(108, 103); // 11 away
    const QPoint dragged(150, 100);
    const struct {
        const char *name;
        // The wraparound row depends on unsigned subtraction: 0x64 - 0xFFFFFF00 is 0x164, or 356
        // ms, so the press still counts as the second. In the triple click the last press is 800
        // ms after the first but 400 after the one before, which is what counts.
        QList<ClickSequence::Change> changes;
        // One release can give two events, leftDragged and then leftUp, and after a drag both
        // carry count 1 even within a double click. A press over our own window takes its release
        // with it, so that release gives neither a leftUp nor a drag although it lies 50 away.
        QList<GlobalPointerEvent> expected;
    } rows[] = {
        { "a click", { clickLeftPress(at, 1000), clickLeftRelease(near) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, near, 1 } } },
        { "a double click near the first press",
            { clickLeftPress(at, 1000), clickLeftRelease(at), clickLeftPress(near, 1300), clickLeftRelease(near) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, at, 1 }, { ClickKind::leftDown, near, 2 },
                { ClickKind::leftUp, near, 2 } } },
        { "a triple click, each press within the interval of the one before",
            { clickLeftPress(at, 1000), clickLeftRelease(at), clickLeftPress(at, 1400), clickLeftRelease(at),
                clickLeftPress(at, 1800), clickLeftRelease(at) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, at, 1 }, { ClickKind::leftDown, at, 2 },
                { ClickKind::leftUp, at, 2 }, { ClickKind::leftDown, at, 3 }, { ClickKind::leftUp, at, 3 } } },
        { "a second press after the interval starts again",
            { clickLeftPress(at, 1000), clickLeftRelease(at), clickLeftPress(at, 1401), clickLeftRelease(at) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, at, 1 }, { ClickKind::leftDown, at, 1 },
                { ClickKind::leftUp, at, 1 } } },
        { "a second press farther than the drag distance starts again",
            { clickLeftPress(at, 1000), clickLeftRelease(at), clickLeftPress(far, 1100) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, at, 1 }, { ClickKind::leftDown, far, 1 } } },
        { "the server's time wrapping around between two presses",
            { clickLeftPress(at, 0xFFFFFF00u), clickLeftRelease(at), clickLeftPress(at, 0x64u) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, at, 1 }, { ClickKind::leftDown, at, 2 } } },
        { "a drag reports its end first and starts no double click",
            { clickLeftPress(at, 1000), clickLeftRelease(dragged), clickLeftPress(dragged, 1100),
                clickLeftRelease(dragged) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftDragged, dragged, 1 }, { ClickKind::leftUp, dragged, 1 },
                { ClickKind::leftDown, dragged, 1 }, { ClickKind::leftUp, dragged, 1 } } },
        { "a drag within the second click of a double click",
            { clickLeftPress(at, 1000), clickLeftRelease(at), clickLeftPress(at, 1200), clickLeftRelease(dragged) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, at, 1 }, { ClickKind::leftDown, at, 2 },
                { ClickKind::leftDragged, dragged, 1 }, { ClickKind::leftUp, dragged, 1 } } },
        { "a press over a window of ours is dropped with its release",
            { clickLeftPress(at, 1000, true), clickLeftRelease(dragged), clickLeftPress(dragged, 5000),
                clickLeftRelease(dragged) },
            { { ClickKind::leftDown, dragged, 1 }, { ClickKind::leftUp, dragged, 1 } } },
        { "a release without a press",
            { clickLeftRelease(at), clickLeftPress(at, 1000), clickLeftRelease(at), clickLeftRelease(at) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, at, 1 } } },
        { "the right button reports its press only, and not over ours",
            { clickRightPress(at), clickRightRelease(at), clickRightPress(near, true), clickRightRelease(near) },
            { { ClickKind::rightDown, at, 1 } } },
        { "the right button between two left presses leaves the double click",
            { clickLeftPress(at, 1000), clickLeftRelease(at), clickRightPress(far), clickRightRelease(far),
                clickLeftPress(at, 1200) },
            { { ClickKind::leftDown, at, 1 }, { ClickKind::leftUp, at, 1 }, { ClickKind::rightDown, far, 1 },
                { ClickKind::leftDown, at, 2 } } },
    };
    for (const auto &row : rows) {
        // One object serves the whole row, since what it knows of earlier presses has to carry
        // over from change to change.
        ClickSequence clicks;
        QList<GlobalPointerEvent> events;
        for (const ClickSequence::Change &change : row.changes)
            events.append(clicks.take(change, kClickLimits));
        EXPECT_EQ(events, row.expected) << row.name << "\n  got:      " << clickEventsText(events)
                                        << "\n  expected: " << clickEventsText(row.expected);
    }
}

} // namespace
} // namespace lexo
