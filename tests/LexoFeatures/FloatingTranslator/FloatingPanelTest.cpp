/*
 * Drives real panels over throwaway settings and checks them by their window geometry, size
 * limits, focus signals and X11 requests. The desktop session is an argument of the panel, so one
 * test run covers both the X11 and the Wayland rules. The stored frame links several tests: text
 * under one settings key is parsed, checked against the screens' usable areas and becomes the
 * window's geometry at the first show. Window systems answer late, so tests wait for exposure or
 * activation before judging what depends on it. The frame rules themselves are static functions,
 * tested with tables of made-up screens.
 */
#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"

#include "LexoFeatures/FloatingTranslator/FloatingPanelWindow.h"
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/X11RootRequests.h"
#include "LexoPlatform/desktop/XcbReply.h"
#include "support/QtAlertSummons.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace lexo {
namespace {

using Session = DesktopCapabilities::Session;

// The settings, the defaults read from them and the summons are shared by the panels made within
// one test, while GoogleTest builds a fresh fixture for the next one. A second panel in the same
// test therefore sees what the first one stored.
class FloatingPanelTest : public ::testing::Test {
protected:
    test::TempSettings settings;
    // Built from `settings`, so it must stay declared after it: members are initialized in
    // declaration order and destroyed in reverse.
    SettingsUserDefaults defaults { settings.settings() };
    test::QtAlertSummons summoning;

    // A CARDINAL property of `window` on Qt's X connection; none when unset.
    std::optional<quint32> x11Cardinal(QWindow &window, const char *name)
    {
        // The native interface is null on a platform other than X11 and is used here without a
        // check, so a caller must first make sure the platform is xcb.
        xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        // The 0 lets the server create a name it does not know yet, so an unset property still
        // gets an atom and shows up as an empty value further down.
        const XcbReply<xcb_intern_atom_reply_t> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, qstrlen(name), name), nullptr));
        if (!atom)
            return std::nullopt;
        // The first 0 leaves the property in place after the read; the last two numbers ask for
        // one 32-bit unit from offset 0. A property of another type than CARDINAL comes back with
        // no value.
        const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(connection,
            xcb_get_property(
                connection, 0, static_cast<xcb_window_t>(window.winId()), atom->atom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        // The length is in bytes: 4 is exactly one 32-bit value, while an unset property gives 0
        // and must not be read.
        if (property && xcb_get_property_value_length(property.get()) == 4)
            return *static_cast<const quint32 *>(xcb_get_property_value(property.get()));
        return std::nullopt;
    }

    // Where a first show puts the panel on the primary screen.
    static QRect placedFrame()
    {
        // Worked out apart from the panel's own code, so that a change there shows up. With a
        // usable area of 1280 by 1024 at the origin, x is 1280 - 390 - 20 = 870 and y is 20. It
        // adds x and width because QRect::right() is one less.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        return { available.x() + available.width() - 390 - 20, available.y() + 20, 390, 560 };
    }
};

TEST_F(FloatingPanelTest, AFirstShowIsAFramelessToolAtTheTopRightOfTheScreen)
{
    // No frame is stored in this test, so the show has to fall back to the first place.
    FloatingPanel panel(defaults, { Session::x11 }, summoning.summons);
    EXPECT_FALSE(panel.isVisible());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window()));
    const Qt::WindowFlags flags = panel.window().flags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel.window().title(), QStringLiteral("Lexo · 翻译"));
    EXPECT_EQ(panel.window().minimumSize(), QSize(360, 440));
    EXPECT_EQ(panel.window().geometry(), placedFrame());
}

TEST_F(FloatingPanelTest, TheFirstFrameSitsTwentyInFromTheTopRightOfTheAvailableArea)
{
    // The usable area's origin counts, not just its size: 1440 - 390 - 20 gives 1030 in the first
    // two rows, but the top bar moves y from 20 to 28 + 20 = 48, and the lower screen gives 900 +
    // 20 = 920.
    const struct {
        QRect available;
        QRect frame;
    } rows[] = {
        { { 0, 0, 1440, 900 }, { 1030, 20, 390, 560 } },
        // A top bar of 28.
        { { 0, 28, 1440, 872 }, { 1030, 48, 390, 560 } },
        // A second screen below the first.
        { { 0, 900, 1280, 1024 }, { 870, 920, 390, 560 } },
    };
    for (const auto &row : rows)
        EXPECT_EQ(FloatingPanel::initialFrame(row.available, { 390, 560 }), row.frame);
}

TEST_F(FloatingPanelTest, ASettledMoveIsSavedAndRestoredUnlessItIsOffEveryScreen)
{
    {
        // The inner scope destroys this panel before the next is made, which leaves the settings
        // as the one way for the frame to reach it.
        FloatingPanel panel(defaults, { Session::x11 }, summoning.summons);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window()));
        panel.window().setGeometry(QRect(40, 60, 400, 480));
        // Saving follows once the move has settled, not within setGeometry, so the test polls for
        // up to three seconds.
        ASSERT_TRUE(test::waitFor([&] { return FloatingPanel::savedFrame(defaults).has_value(); }, 3000));
        EXPECT_EQ(FloatingPanel::savedFrame(defaults), QRect(40, 60, 400, 480));
    }
    {
        FloatingPanel panel(defaults, { Session::x11 }, summoning.summons);
        panel.show();
        EXPECT_EQ(panel.window().geometry(), QRect(40, 60, 400, 480));
    }
    // Overwrites the good frame with one that parses well but touches no screen, so that the
    // position alone is what gets it refused.
    defaults.setValue(FloatingPanel::frameKey, QStringLiteral("-5000,-5000,400,480"));
    FloatingPanel panel(defaults, { Session::x11 }, summoning.summons);
    panel.show();
    EXPECT_EQ(panel.window().geometry(), placedFrame());
}

// A stored frame opens where it was only while the whole header, the one place that moves the
// panel, and the whole input dock, where the user types, each lie inside a screen's usable area (on
// whole pixels: a screen's last column is x + width - 1); otherwise the stored frame is dropped and
// the panel takes its first place on the screen nearest the header.
TEST_F(FloatingPanelTest, AStoredFrameOpensWhereItWasOnlyWithItsWholeHeaderAndInputOnAScreen)
{
    // Usable areas of a first screen, one to its right and one below it. The first ends at column
    // 1279 and row 1023, which the edge cases count against.
    const QRect single { 0, 0, 1280, 1024 };
    const QRect right { 1280, 0, 1920, 1080 };
    const QRect below { 0, 1024, 1280, 1024 };
    // The header is 54 high: at y 970 it ends on row 1023 and fits, at 971 it does not. The input
    // at y 480 ends on 480 + 543 = 1023, at 481 on 1024. Across two screens the larger share of
    // the header wins: from x 1100, 180 columns lie on the first and 210 on the second, so the
    // panel opens at 1280 + 1920 - 390 - 20 = 2790.
    const struct {
        const char *name;
        QList<QRect> areas;
        QRect saved;
        QRect opened;
    } rows[] = {
        { "inside", { single }, { 100, 100, 390, 560 }, { 100, 100, 390, 560 } },
        // The input on the screen below, so that the header alone decides.
        { "header on the last column and row", { single, below }, { 890, 970, 390, 560 }, { 890, 970, 390, 560 } },
        { "the body below the screen", { single }, { 100, 900, 390, 560 }, { 870, 20, 390, 560 } },
        // The input dock's foot is 16 above the panel's: its last row is y + 543.
        { "the input on the last row", { single }, { 100, 480, 390, 560 }, { 100, 480, 390, 560 } },
        { "the input one row past the bottom", { single }, { 100, 481, 390, 560 }, { 870, 20, 390, 560 } },
        { "only the header fits", { { 0, 0, 1440, 900 } }, { 100, 846, 390, 560 }, { 1030, 20, 390, 560 } },
        { "resized, the input below the screen", { single }, { 100, 400, 500, 700 }, { 870, 20, 390, 560 } },
        { "the input on the screen below", { single, below }, { 100, 900, 390, 560 }, { 100, 900, 390, 560 } },
        { "the header on no screen, the input on one", { single }, { 100, -20, 390, 560 }, { 870, 20, 390, 560 } },
        { "one column past the right edge", { single }, { 891, 100, 390, 560 }, { 870, 20, 390, 560 } },
        { "one row past the bottom", { single, below }, { 100, 971, 390, 560 }, { 870, 20, 390, 560 } },
        { "header above the screen", { single }, { 100, -540, 390, 560 }, { 870, 20, 390, 560 } },
        { "a 39 px sliver", { { 0, 0, 1440, 900 } }, { 1400, 100, 390, 560 }, { 1030, 20, 390, 560 } },
        { "under a top bar", { { 0, 28, 1440, 872 } }, { 100, 10, 390, 560 }, { 1030, 48, 390, 560 } },
        { "off every screen", { single }, { -5000, -5000, 390, 560 }, { 870, 20, 390, 560 } },
        { "on the second screen", { single, right }, { 2000, 500, 390, 560 }, { 2000, 500, 390, 560 } },
        { "across both, more on the second", { single, right }, { 1100, 100, 390, 560 }, { 2790, 20, 390, 560 } },
        { "across both, more on the first", { single, right }, { 1000, 100, 390, 560 }, { 870, 20, 390, 560 } },
        { "below the taller second screen", { single, right }, { 1400, 1060, 390, 560 }, { 2790, 20, 390, 560 } },
        { "far right of the second", { single, right }, { 5000, 100, 390, 560 }, { 2790, 20, 390, 560 } },
        { "far left of the first", { single, right }, { -3000, 100, 390, 560 }, { 870, 20, 390, 560 } },
        { "resized, then off the screen", { single }, { 100, -540, 500, 700 }, { 870, 20, 390, 560 } },
        { "resized, inside", { single }, { 100, 100, 500, 700 }, { 100, 100, 500, 700 } },
    };
    // The size passed in is the one taken when the stored frame is dropped: a panel resized to 500
    // by 700 loses that size along with its place, but keeps both when it fits.
    for (const auto &row : rows)
        EXPECT_EQ(FloatingPanel::reopenedFrame(row.saved, { 390, 560 }, row.areas), row.opened) << row.name;
}

// The same on this machine's screen, from the stored text to the shown window.
TEST_F(FloatingPanelTest, AStoredFrameWithItsHeaderOffTheScreenOpensAtTheFirstPlace)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The offsets hang on the real screen. At 540 above the top, the panel's last 20 rows still
    // show but its header does not; at 54 above the bottom, the header just fits and the input
    // lies below.
    const struct {
        const char *name;
        QPoint stored;
        bool kept;
    } rows[] = {
        { "header above the screen", { available.x() + 100, available.y() - 540 }, false },
        { "a 39 px sliver on the right", { available.x() + available.width() - 39, available.y() + 100 }, false },
        { "header inside", { available.x() + 10, available.y() + 10 }, true },
        { "only the header inside", { available.x() + 10, available.y() + available.height() - 54 }, false },
    };
    // The frame is written anew before each panel is made, so whatever an earlier round's panel
    // may have saved does not decide this one.
    for (const auto &row : rows) {
        defaults.setValue(
            FloatingPanel::frameKey, QStringLiteral("%1,%2,390,560").arg(row.stored.x()).arg(row.stored.y()));
        FloatingPanel panel(defaults, { Session::x11 }, summoning.summons);
        panel.show();
        EXPECT_EQ(panel.window().geometry(), row.kept ? QRect(row.stored, QSize(390, 560)) : placedFrame()) << row.name;
    }
}

TEST_F(FloatingPanelTest, OnlyAWellFormedFrameIsRead)
{
    // One good frame, then one fault at a time: a missing number, a part that is not a number, a
    // width of zero. A refused text gives no frame at all rather than a partly filled one.
    const struct {
        const char *stored;
        std::optional<QRect> frame;
    } rows[] = {
        { "10,20,390,560", QRect(10, 20, 390, 560) },
        { "10,20,390", std::nullopt },
        { "10,x,390,560", std::nullopt },
        { "10,20,0,560", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &row : rows) {
        defaults.setValue(FloatingPanel::frameKey, QString::fromLatin1(row.stored));
        EXPECT_EQ(FloatingPanel::savedFrame(defaults), row.frame) << row.stored;
    }
}

TEST_F(FloatingPanelTest, EscapeAndCloseRequestsHideThePanelWithoutEndingTheApplication)
{
    FloatingPanel panel(defaults, { Session::x11 }, summoning.summons);
    // Qt normally quits the application on this signal. The spy is made before the first show so
    // that it covers both ways of hiding.
    QSignalSpy lastWindowClosed(qGuiApp, &QGuiApplication::lastWindowClosed);
    panel.show();
    panel.activate(QString());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window()));
    QTest::keyClick(&panel.window(), Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());

    // Shown again after Escape, which also proves that hiding left the panel usable.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window()));
    // close() returns false because the window refuses the close event; the panel is hidden
    // instead, as the next check shows.
    EXPECT_FALSE(panel.window().close());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(lastWindowClosed.isEmpty());
}

TEST_F(FloatingPanelTest, FocusInItsOwnDialogKeepsThePanelActiveAndAnotherWindowEndsIt)
{
    FloatingPanel panel(defaults, { Session::x11 }, summoning.summons);
    QSignalSpy deactivated(&panel, &FloatingPanelWindowing::deactivated);
    panel.show();
    panel.activate(QString());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window()));
    EXPECT_TRUE(panel.focusIsInPanelOrChild());

    QWindow dialog;
    // The transient parent is the one thing that ties this window to the panel. Without it the
    // dialog would count as another window, like `other` below.
    dialog.setTransientParent(&panel.window());
    dialog.show();
    dialog.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(panel.isActive());
    EXPECT_TRUE(deactivated.isEmpty());
    EXPECT_TRUE(panel.focusIsInPanelOrChild());

    QWindow other;
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(panel.isActive());
    // One signal for the whole path from panel to dialog to other window: the step into the dialog
    // must not have added its own.
    EXPECT_EQ(deactivated.size(), 1);
    EXPECT_FALSE(panel.focusIsInPanelOrChild());
}

// A move the user started hands the focus elsewhere while it runs on some compositors: that is no
// loss; a focus change once the pointer came back is one again.
TEST_F(FloatingPanelTest, AMoveTheUserStartedIsNoLossOfFocus)
{
    // The session passed in selects the Wayland behaviour, whatever platform the test itself runs
    // on.
    FloatingPanel panel(defaults, { Session::wayland }, summoning.summons);
    QSignalSpy deactivated(&panel, &FloatingPanelWindowing::deactivated);
    panel.show();
    panel.activate(QString());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window()));
    auto &window = static_cast<FloatingPanelWindow &>(panel.window());
    QWindow other;
    other.show();
    // Repeated because the state has to start and end cleanly with each move; a single round would
    // not notice a mark that works just once.
    for (int move = 1; move <= 3; ++move) {
        SCOPED_TRACE(move);
        // Must come before the focus goes away, since the panel has to know of the move when the
        // loss reaches it.
        window.systemMoveStarted();
        other.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_TRUE(panel.isVisible());
        EXPECT_TRUE(deactivated.isEmpty());
        // The move ends: the pointer comes back, and the focus with it.
        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), window.mapToGlobal(QPointF(20, 20)));
        // sendEvent delivers before it returns, so the end of the move can be checked on the next
        // line without waiting.
        QCoreApplication::sendEvent(&window, &enter);
        EXPECT_FALSE(window.isInSystemMove());
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The same focus change as in the loop, now with no move running. The count covers the whole
    // test, so 1 means that the three moves and the returns of focus added nothing.
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(deactivated.size(), 1);
}

// On Wayland the panel holds its size (minimum and maximum the same), the hint by which a tiling
// compositor floats a window, except while the user resizes it by an edge; a size it takes is held
// in turn. On X11 it keeps its plain minimum.
TEST_F(FloatingPanelTest, OnWaylandThePanelHoldsItsSizeOutsideAResizeOfTheUsers)
{
    FloatingPanel onX11(defaults, { Session::x11 }, summoning.summons);
    onX11.show();
    EXPECT_EQ(onX11.window().minimumSize(), QSize(360, 440));
    EXPECT_EQ(onX11.window().maximumSize(), QSize(FloatingPanelWindow::sizeBound, FloatingPanelWindow::sizeBound));

    FloatingPanel panel(defaults, { Session::wayland }, summoning.summons);
    panel.show();
    auto &window = static_cast<FloatingPanelWindow &>(panel.window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.minimumSize(), QSize(390, 560));
    EXPECT_EQ(window.maximumSize(), QSize(390, 560));
    // One size larger than the held 390 by 560 and one smaller, both above the minimum of 360 by
    // 440. The second round starts from a panel held at 420 by 600, so it could not shrink unless
    // the limits were opened again.
    for (const QSize size : { QSize(420, 600), QSize(380, 500) }) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        // Opens the limits before the resize begins; with minimum and maximum still equal, no edge
        // could move.
        window.systemResizeStarting();
        EXPECT_EQ(window.minimumSize(), QSize(360, 440));
        EXPECT_EQ(window.maximumSize(), QSize(FloatingPanelWindow::sizeBound, FloatingPanelWindow::sizeBound));
        window.systemMoveStarted();
        window.resize(size);
        ASSERT_TRUE(test::waitFor([&] { return window.size() == size; }));
        // Taking a new size does not yet close the limits, or a drag would stop at its first step.
        // They close when the pointer comes back, which the enter event below stands for.
        EXPECT_EQ(window.maximumSize(), QSize(FloatingPanelWindow::sizeBound, FloatingPanelWindow::sizeBound));
        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), window.mapToGlobal(QPointF(20, 20)));
        QCoreApplication::sendEvent(&window, &enter);
        EXPECT_EQ(window.minimumSize(), size);
        EXPECT_EQ(window.maximumSize(), size);
    }
}

TEST_F(FloatingPanelTest, OnX11ItAsksForEveryWorkspaceAndTheFocusWithTheSummoningKeysTimeXcb)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "X11 window requests are checked under Xvfb";
    // Must exist before the panel is shown: the requests go out as messages to the root window,
    // and a later listener would miss the one for the workspaces.
    test::X11RootRequests listener;
    FloatingPanel panel(defaults, { Session::x11 }, summoning.summons);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.window()));
    const auto window = static_cast<xcb_window_t>(panel.window().winId());
    // In the window manager's protocol 0xFFFFFFFF stands for all desktops, and the 1 marks the
    // request as coming from an application.
    EXPECT_EQ(listener.request("_NET_WM_DESKTOP", window), std::pair(0xFFFFFFFFu, 1u));

    // A startup id carries the time of the key press after `_TIME`, so 4242 must turn up both as
    // the window's user time and in the focus request. Window managers compare such times to
    // decide whether a window may take the focus.
    panel.activate(QStringLiteral("lexo-1_TIME4242"));
    EXPECT_EQ(x11Cardinal(panel.window(), "_NET_WM_USER_TIME"), 4242u);
    // From an application, with the key's time.
    EXPECT_EQ(listener.request("_NET_ACTIVE_WINDOW", window), std::pair(1u, 4242u));
}

} // namespace
} // namespace lexo
