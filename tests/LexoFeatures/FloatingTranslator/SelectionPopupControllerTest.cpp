/*
 * Checks the icon that appears beside freshly selected text: which mouse gestures start a read,
 * when the icon comes and goes, what a click on it does and where it lands. The test plays the
 * pointer: drag() sends events to the installed monitors, settle() moves the clock past the delay
 * before the read and runs the queued work, and the fakes then show what the controller did.
 * make() has to come first, and a monitor is installed only with the setting on and under X11. The
 * placement tests call iconOrigin directly with tables of screens.
 */
#include "LexoFeatures/FloatingTranslator/SelectionPopupController.h"

#include "LexoFeatures/FloatingTranslator/SelectionPopupIconWindowing.h"
#include "LexoFeatures/FloatingTranslator/TextTranslating.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/SelectionCapture.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSelectionRoles.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using PointerKind = GlobalPointerEvent::Kind;
using PopupArea = SelectionPopupController::ScreenArea;
using namespace std::chrono_literals;

// Hands events to the installed monitors by hand; the pointer and the selection's freshness are set
// by the test.
class FakePointerMonitoring final : public GlobalPointerMonitoring {
public:
    struct Installed {
        Kinds kinds;
        Handler handler;
    };
    // A monitor lasts as long as its token: the destructor takes it out of the map, so the map's
    // size tells whether the controller still listens. The token refers to the fake, which must
    // therefore outlive it.
    class Token final : public Monitor {
    public:
        Token(FakePointerMonitoring &owner, int id)
            : m_owner(owner)
            , m_id(id)
        {
        }
        ~Token() override { m_owner.monitors.remove(m_id); }

    private:
        FakePointerMonitoring &m_owner;
        int m_id;
    };

    QMap<int, Installed> monitors;
    QPoint position { 500, 400 };
    bool fresh = true;
    int installs = 0;

    std::unique_ptr<Monitor> addMonitor(Kinds kinds, Handler handler) override
    {
        // The count doubles as the id. It only grows, so a new monitor never takes the id of a
        // removed one, and it tells a monitor that was kept from one that was replaced.
        const int id = ++installs;
        monitors.insert(id, { kinds, std::move(handler) });
        return std::make_unique<Token>(*this, id);
    }
    [[nodiscard]] QPoint pointerPosition() const override { return position; }
    [[nodiscard]] bool selectionTakenSinceLastPress() const override { return fresh; }

    void send(PointerKind kind, int clickCount = 1)
    {
        // Handlers run over a copy, since one of them may add or drop a monitor and so change the
        // map during the loop.
        const QList<Installed> now = monitors.values();
        for (const Installed &monitor : now) {
            if (monitor.kinds.testFlag(kind))
                monitor.handler({ kind, position, clickCount });
        }
    }
};

class FakeIconWindow final : public SelectionPopupIconWindowing {
public:
    bool visible = false;
    // Grows with each showAt() and is left alone by hide(), so its size tells whether the icon was
    // placed again.
    QList<QPoint> shownAt;
    [[nodiscard]] bool isVisible() const override { return visible; }
    void showAt(QPoint topLeft) override
    {
        visible = true;
        shownAt.append(topLeft);
    }
    void hide() override { visible = false; }
};

class RecordingTranslator final : public TextTranslating {
public:
    QStringList texts;
    void translateInPanel(const QString &text) override { texts.append(text); }
};

class SelectionPopupControllerTest : public ::testing::Test {
protected:
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::ManualClock clock;
    test::FakeAccessibilityReading tree;
    // Without a pasteboard and a copy shortcut, the tree is the only source of a selection.
    SelectionCapture selection { tree, nullptr, nullptr, clock };
    FakePointerMonitoring pointer;
    RecordingTranslator translator;
    // Borrowed: the window itself is handed to the controller. It stays null until the first icon
    // is made, which tells "never shown" from "hidden".
    FakeIconWindow *icon = nullptr;
    int iconsMade = 0;
    QList<PopupArea> screens { { { 0, 0, 1440, 900 }, { 0, 0, 1440, 875 } } };
    std::unique_ptr<SelectionPopupController> controller;

    void make(bool enabled = true, DesktopCapabilities::Session session = DesktopCapabilities::Session::x11)
    {
        // Only ever turns the setting on; with false the key is left as it is, which in fresh
        // settings means unset.
        if (enabled)
            defaults.setValue(SelectionPopupController::enabledKey, true);
        controller = std::make_unique<SelectionPopupController>(
            translator, pointer, selection, DesktopCapabilities { session }, defaults, clock,
            [this] { return screens; },
            [this] {
                // Counted to show that one window serves several showings.
                ++iconsMade;
                auto made = std::make_unique<FakeIconWindow>();
                icon = made.get();
                return made;
            });
    }
    void select(const QString &text)
    {
        tree.focused = 7;
        tree.nodes.insert(7, { std::nullopt, text });
    }
    // A drag that ends in a selection, and the reads it starts, to the end.
    void drag()
    {
        pointer.send(PointerKind::leftDown);
        pointer.send(PointerKind::leftDragged);
        pointer.send(PointerKind::leftUp);
    }
    void settle(std::chrono::milliseconds by = 400ms)
    {
        // The clock goes first so that timers fall due, and the turns then run what they queued.
        // The 400 ms by default are enough for the read and well short of the four seconds the
        // icon stays.
        clock.advance(by);
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
};

TEST_F(SelectionPopupControllerTest, OnlyADragOrAMultiClickStartsARead)
{
    make();
    select(QStringLiteral("word"));
    // In the last row the drag comes before the press, so the press has to clear it; otherwise a
    // single click would pass for the end of a drag.
    const struct {
        const char *name;
        QList<std::pair<PointerKind, int>> events;
        bool reads;
    } rows[] = {
        { "drag then up", { { PointerKind::leftDown, 1 }, { PointerKind::leftDragged, 1 }, { PointerKind::leftUp, 1 } },
            true },
        { "double click", { { PointerKind::leftDown, 2 }, { PointerKind::leftUp, 2 } }, true },
        { "triple click", { { PointerKind::leftDown, 3 }, { PointerKind::leftUp, 3 } }, true },
        { "single click", { { PointerKind::leftDown, 1 }, { PointerKind::leftUp, 1 } }, false },
        { "dragged, then pressed again",
            { { PointerKind::leftDragged, 1 }, { PointerKind::leftDown, 1 }, { PointerKind::leftUp, 1 } }, false },
    };
    for (const auto &row : rows) {
        // Each row starts with no icon and no reads counted, whatever the row before left.
        controller->hideIcon();
        tree.focusedReads = 0;
        for (const auto &[kind, clicks] : row.events)
            pointer.send(kind, clicks);
        // Looked at before the clock moves: the release has already ended the drag, though the
        // read is still to come.
        EXPECT_FALSE(controller->didDrag()) << row.name;
        settle();
        EXPECT_EQ(tree.focusedReads > 0, row.reads) << row.name;
    }
}

TEST_F(SelectionPopupControllerTest, TheSettingInstallsAndRemovesTheMonitorAtOnce)
{
    make(false);
    EXPECT_TRUE(pointer.monitors.isEmpty());
    // The controller follows the change within this call; no turn of the event loop is needed
    // before the monitor is there.
    defaults.setValue(SelectionPopupController::enabledKey, true);
    EXPECT_EQ(pointer.monitors.size(), 1);
    // Another key's change keeps exactly the one monitor.
    defaults.setValue(QStringLiteral("lexo.settings.autoSave"), true);
    EXPECT_EQ(pointer.monitors.size(), 1);
    // A size of 1 would also fit a monitor removed and added again; the count of installs rules
    // that out.
    EXPECT_EQ(pointer.installs, 1);

    select(QStringLiteral("word"));
    drag();
    settle();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->visible);
    // Turning the setting off also takes away an icon that is showing, not just the monitor.
    defaults.setValue(SelectionPopupController::enabledKey, false);
    EXPECT_FALSE(icon->visible);
    EXPECT_TRUE(pointer.monitors.isEmpty());

    // Outside X11 nothing is installed.
    controller.reset();
    // This writes the setting on again, so only the session kind explains that nothing is
    // installed.
    make(true, DesktopCapabilities::Session::wayland);
    EXPECT_TRUE(pointer.monitors.isEmpty());
}

TEST_F(SelectionPopupControllerTest, ANewTextShowsTheIconUntilFourSecondsOrTheNextPress)
{
    make();
    drag();
    settle();
    EXPECT_EQ(icon, nullptr) << "nothing selected: nothing shown";

    select(QStringLiteral("word"));
    drag();
    settle(100ms);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->visible);
    EXPECT_EQ(controller->capturedText(), QStringLiteral("word"));
    // The pointer is at (500, 400), and the icon's corner goes 6 to the right and 6 down.
    EXPECT_EQ(icon->shownAt.last(), QPoint(506, 406));

    // The same text read again while the icon shows: it stays where it is, and its first timer runs on.
    settle(2000ms);
    // Moved so that placing the icon again would show as a second entry in shownAt.
    pointer.position = { 700, 300 };
    controller->readSelection();
    settle(100ms);
    EXPECT_EQ(icon->shownAt.size(), 1);
    // 2000 + 100 + 1900 = 4000 ms since the icon came up. Had the second read started the timer
    // anew, 2000 ms would still be left.
    settle(1900ms);
    EXPECT_FALSE(icon->visible);
    EXPECT_EQ(controller->capturedText(), QStringLiteral("word"));
    // Forgotten once the icon is gone, while the captured text stays.
    EXPECT_EQ(controller->lastShownText(), std::nullopt);

    // The same text after a new gesture shows again at the new place; a right press hides it.
    drag();
    settle(100ms);
    EXPECT_TRUE(icon->visible);
    EXPECT_EQ(icon->shownAt.last(), QPoint(706, 306));
    pointer.send(PointerKind::rightDown);
    EXPECT_FALSE(icon->visible);
    EXPECT_EQ(iconsMade, 1);
}

TEST_F(SelectionPopupControllerTest, AnOldSelectionAndAnOverlappedGestureReadNothingMoreThanOnce)
{
    make();
    select(QStringLiteral("old"));
    // No new owner since the press: PRIMARY still holds an older selection.
    pointer.fresh = false;
    drag();
    settle();
    EXPECT_EQ(icon, nullptr);
    // The freshness is asked before the tree, so a stale selection costs no read at all.
    EXPECT_EQ(tree.focusedReads, 0);

    pointer.fresh = true;
    drag();
    // 40 ms is less than the delay before a read, so the second drag arrives while the first read
    // is still pending, and the two end in a single read.
    clock.advance(40ms);
    drag();
    settle();
    EXPECT_EQ(tree.focusedReads, 1);
}

TEST_F(SelectionPopupControllerTest, ClickingTheIconHidesItAndTranslatesTheTextOnce)
{
    make();
    // Nothing is captured yet, so a click has no text to pass on and must do nothing.
    controller->iconClicked();
    EXPECT_TRUE(translator.texts.isEmpty());
    select(QStringLiteral("serendipity"));
    drag();
    settle(100ms);
    ASSERT_NE(icon, nullptr);
    // Sent through the window's signal and not by calling iconClicked(), so that the connection
    // made for the icon is tried too.
    Q_EMIT icon->clicked();
    EXPECT_FALSE(icon->visible);
    EXPECT_EQ(translator.texts, QStringList { QStringLiteral("serendipity") });
    EXPECT_EQ(controller->capturedText(), QStringLiteral("serendipity"));
}

// A pointer, the screens, and where the 34 square icon's corner lands.
struct PlacementRow {
    const char *name;
    QPointF point;
    QList<PopupArea> screens;
    // The icon's top-left corner in Qt's frame, but its lower-left corner in the table that counts
    // upwards.
    QPointF origin;
};

// The next table's rows count y upwards from the bottom edge of the primary screen, 900 high: each
// point, area and origin turned about that edge is the same place in Qt's frame, where the icon is
// placed.
QPointF iconOriginCountingUpwards(QPointF point, QSizeF size, const QList<PopupArea> &screens)
{
    constexpr qreal edge = 900;
    // A turned area starts at the edge less its old bottom: an available area of y 0 and height
    // 875 becomes y 900 - 875 = 25, which leaves the 25 high bar at the top.
    const auto turned
        = [](const QRectF &rect) { return QRectF(rect.x(), edge - rect.bottom(), rect.width(), rect.height()); };
    QList<PopupArea> downwards;
    for (const PopupArea &screen : screens)
        downwards.append({ turned(screen.geometry), turned(screen.availableGeometry) });
    const QPointF origin = SelectionPopupController::iconOrigin({ point.x(), edge - point.y() }, size, downwards);
    // Turning back takes off the height as well, since the corner changes from top to bottom. For
    // the pointer at (500, 400) the turned y is 500, the icon goes to 506, and 900 - 506 - 34 =
    // 360.
    return { origin.x(), edge - origin.y() - size.height() };
}

TEST(SelectionPopupPlacementTest, TheIconStaysInsideTheVisibleFrameOfTheScreenUnderThePointer)
{
    const QList<PopupArea> two { { { 0, 0, 1440, 900 }, { 0, 0, 1440, 875 } },
        { { 1440, 0, 1920, 1080 }, { 1440, 40, 1920, 1040 } } };
    // In the last row the icon cannot fit. Its x is 20 - 34 = -14, which keeps the right edges
    // together, and a y of -14 puts its top at -14 + 34 = 20, the top of the area.
    const PlacementRow rows[] = {
        { "right of and below the pointer", { 500, 400 }, two, { 506, 360 } },
        { "bottom-right corner", { 1439, 2 }, two.mid(0, 1), { 1406, 0 } },
        { "top-left corner, under the top bar", { 0, 899 }, two.mid(0, 1), { 6, 841 } },
        { "second screen", { 3350, 50 }, two, { 3326, 40 } },
        { "the primary's last column beside the second screen", { 1439, 400 }, two, { 1406, 360 } },
        { "the second screen's first column", { 1440, 400 }, two, { 1446, 360 } },
        { "no screen: the fallback area", { 2000, -50 }, {}, { 1406, 0 } },
        { "an area smaller than the icon: the upper bound", { 5, 5 }, { { { 0, 0, 20, 20 }, { 0, 0, 20, 20 } } },
            { -14, -14 } },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(iconOriginCountingUpwards(row.point, { 34, 34 }, row.screens), row.origin) << row.name;
    }
}

// Two screens side by side, one above and one below the primary, in Qt's frame (y downwards), the
// primary listed first; the icon is 34 square, 6 right of and below the pointer.
TEST(SelectionPopupPlacementTest, OnTwoScreensTheIconLandsOnTheScreenUnderThePointerInsideItsAvailableArea)
{
    // A top bar 32 high on the primary; the right screen has no panel.
    const QList<PopupArea> sideBySide { { { 0, 0, 1920, 1080 }, { 0, 32, 1920, 1048 } },
        { { 1920, 0, 1280, 1024 }, { 1920, 0, 1280, 1024 } } };
    // A bottom panel 40 high on the primary; the other screen above it, at negative y.
    const QList<PopupArea> above { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 } },
        { { 0, -1024, 1280, 1024 }, { 0, -1024, 1280, 1024 } } };
    // The other screen below the primary, shifted right, with a dock 40 wide on its left.
    const QList<PopupArea> below { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1080 } },
        { { 320, 1080, 1280, 1024 }, { 360, 1080, 1240, 1024 } } };
    // The full geometry picks the screen and the available area bounds the icon: on the dock at x
    // 330 the lower screen is found, and 336 is raised to 360. A screen ends before its far edge,
    // so y 1080 belongs to the lower screen alone. On no screen the first one listed serves:
    // (2500, 1050) gives 2506 and 1056, cut to 1920 - 34 = 1886 and 1080 - 34 = 1046.
    const PlacementRow rows[] = {
        { "side by side: the middle of the primary", { 500, 400 }, sideBySide, { 506, 406 } },
        { "side by side: the primary's right edge", { 1919, 500 }, sideBySide, { 1886, 506 } },
        { "side by side: the right screen's first column", { 1920, 500 }, sideBySide, { 1926, 506 } },
        { "side by side: one column into the right screen", { 1921, 500 }, sideBySide, { 1927, 506 } },
        { "side by side: the primary's bottom edge", { 800, 1075 }, sideBySide, { 806, 1046 } },
        { "side by side: in the primary's top bar", { 100, 10 }, sideBySide, { 106, 32 } },
        { "side by side: the right screen's bottom-right corner", { 3199, 1023 }, sideBySide, { 3166, 990 } },
        { "side by side: below the right screen, on no screen", { 2500, 1050 }, sideBySide, { 1886, 1046 } },
        { "above: the upper screen's top edge", { 600, -1024 }, above, { 606, -1018 } },
        { "above: the upper screen's bottom row", { 600, -1 }, above, { 606, -34 } },
        { "above: the primary's top row", { 600, 0 }, above, { 606, 6 } },
        { "above: over the primary's bottom panel", { 1000, 1030 }, above, { 1006, 1006 } },
        { "above: right of the upper screen, on no screen", { 1500, -500 }, above, { 1506, 0 } },
        { "below: on the lower screen's dock", { 330, 1500 }, below, { 360, 1506 } },
        { "below: the lower screen's bottom-right corner", { 1599, 2103 }, below, { 1566, 2070 } },
        { "below: the primary's bottom row", { 1000, 1079 }, below, { 1006, 1046 } },
        { "below: the lower screen's first row", { 1000, 1080 }, below, { 1006, 1086 } },
        { "below: one row into the lower screen", { 1000, 1081 }, below, { 1006, 1087 } },
    };
    for (const auto &row : rows) {
        // These rows are already in Qt's frame, so iconOrigin is called without turning anything.
        EXPECT_EQ(SelectionPopupController::iconOrigin(row.point, { 34, 34 }, row.screens), row.origin) << row.name;
    }
}

} // namespace
} // namespace lexo
