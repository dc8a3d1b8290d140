// The floating translator against a real X server: desktop-wide keys from another client, its
// PRIMARY selection, the focus moving between the two clients.
#include "Lexo/FloatingTranslatorX11Fixture.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoPlatform/desktop/X11RootRequests.h"
#include "support/QmlLoader.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

TEST_F(FloatingTranslatorX11Test, CtrlAltDTranslatesTheSelectionInAnActivePanelThatLeavesTheMainWindowAlone)
{
    // The application's main window, built but hidden (closed to the tray).
    QQuickWindow mainWindow;
    mainWindow.create();
    client.activate("editor", "Editor");
    client.own("PRIMARY", { { "UTF8_STRING", " word " } });
    settle();
    QSignalSpy pressed(&reach->hotKeys(), &HotKeyRegistering::pressed);

    pressCtrlAlt(XK_d);
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    ASSERT_TRUE(test::waitFor([&] { return !rig.translation.queries.isEmpty(); }, 10000));
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("word") });
    EXPECT_EQ(rig.vm().inputText(), QString());
    // The panel took the focus as summoned by the key.
    ASSERT_EQ(pressed.size(), 1);
    const quint32 keyTime = pressed.at(0).at(1).toString().mid(5).toUInt();
    EXPECT_GT(keyTime, 0u);
    const auto panelWindow = static_cast<xcb_window_t>(panel()->window().winId());
    EXPECT_EQ(probe.cardinal(panelWindow, "_NET_WM_USER_TIME"), keyTime);
    EXPECT_FALSE(probe.isMapped(static_cast<xcb_window_t>(mainWindow.winId())));
    EXPECT_FALSE(mainWindow.isVisible());

    // Another application takes the focus: the unpinned panel goes.
    client.activate("editor", "Editor");
    ASSERT_TRUE(test::waitFor([&] { return !panel()->isVisible(); }, 10000));

    // Ctrl+Alt+A brings the same panel back; Escape puts it away.
    FloatingPanel *first = panel();
    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    EXPECT_EQ(panel(), first);
    client.tap({ XK_Escape });
    ASSERT_TRUE(test::waitFor([&] { return !panel()->isVisible(); }, 10000));
}

TEST_F(FloatingTranslatorX11Test, AShownMainWindowKeepsItsPlaceBelowTheApplicationInFront)
{
    QQuickWindow mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    client.activate("editor", "Editor");
    settle(200);
    const auto mainId = static_cast<xcb_window_t>(mainWindow.winId());
    const int mainBefore = probe.stackingIndex(mainId);
    const int editorBefore = probe.stackingIndex(client.activeWindow());
    ASSERT_GE(mainBefore, 0);
    ASSERT_LT(mainBefore, editorBefore);

    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    settle(200);
    EXPECT_FALSE(mainWindow.isActive());
    EXPECT_LT(probe.stackingIndex(mainId), probe.stackingIndex(client.activeWindow()));

    // Pinned, the panel stays when the editor takes the focus back, and the hot key asks for the
    // focus again with its own time (whether the manager grants it is its choice).
    controller->pinState().setPinned(true);
    QSignalSpy deactivated(panel(), &FloatingPanelWindowing::deactivated);
    client.activate("editor", "Editor");
    ASSERT_TRUE(test::waitFor([&] { return !deactivated.isEmpty(); }, 10000));
    settle(200);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_FALSE(panel()->isActive());
    QSignalSpy pressed(&reach->hotKeys(), &HotKeyRegistering::pressed);
    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 10000));
    const quint32 keyTime = pressed.at(0).at(1).toString().mid(5).toUInt();
    const auto panelWindow = static_cast<xcb_window_t>(panel()->window().winId());
    EXPECT_TRUE(test::waitFor([&] { return probe.cardinal(panelWindow, "_NET_WM_USER_TIME") == keyTime; }, 10000));
    EXPECT_TRUE(panel()->isVisible());
}

TEST_F(FloatingTranslatorX11Test, TheRecorderSaysAKeyAnotherProgramHoldsIsTakenAndListensOn)
{
    ASSERT_TRUE(client.grabKey(XK_j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    QmlLoader loader;
    LexoIcon::installProvider(loader.engine());
    ASSERT_NE(loader.loadItemText(R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Settings

Rectangle {
    id: scene
    required property HotKeyRegistering registrar
    color: LexoColor.surface
    HotKeyRecorder { x: 24; y: 24; registrar: scene.registrar; name: "toggleFloatingTranslator" }
})",
                  { { QStringLiteral("registrar"), QVariant::fromValue(static_cast<QObject *>(&reach->hotKeys())) } },
                  440, 200),
        nullptr);
    QQuickWindow *window = loader.window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    const auto text
        = [&loader](const char *name) { return loader.find(QString::fromLatin1(name))->property("text").toString(); };
    loader.click(loader.find<QQuickItem>(QStringLiteral("hotKeyRecorderField")));
    ASSERT_TRUE(test::waitFor([&] { return text("hotKeyRecorderLabel") == u"请按下新的快捷键…"; }, 10000));
    // The user takes a moment to choose: the recorder keeps the focus (and listens) meanwhile.
    settle(300);
    EXPECT_TRUE(window->isActive());

    pressCtrlAlt(XK_j);
    ASSERT_TRUE(test::waitFor([&] { return text("hotKeyRecorderHint") == u"已被其他程序占用"; }, 10000));
    EXPECT_EQ(text("hotKeyRecorderLabel"), QStringLiteral("请按下新的快捷键…"));
    pressCtrlAlt(XK_k);
    ASSERT_TRUE(test::waitFor([&] { return text("hotKeyRecorderLabel") == u"Ctrl+Alt+K"; }, 10000));
    EXPECT_FALSE(loader.find(QStringLiteral("hotKeyRecorderHint"))->property("visible").toBool());
    EXPECT_TRUE(window->isActive());

    // The new combination is heard; the other program has its own again.
    QSignalSpy pressed(&reach->hotKeys(), &HotKeyRegistering::pressed);
    pressCtrlAlt(XK_k);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 10000));
    EXPECT_EQ(pressed.at(0).at(0).toString(), HotKeyNames::toggleFloatingTranslator);
    client.keysReceived.clear();
    pressCtrlAlt(XK_j);
    EXPECT_TRUE(test::waitFor([&] { return !client.keysReceived.filter(QStringLiteral("+6a")).isEmpty(); }, 10000));
    client.ungrabKey(XK_j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
}

// Counts the right-button presses a window hears: one sent after everything else shows that the
// application has handled all that came before it.
class RightPresses final : public QObject {
public:
    explicit RightPresses(QWindow &window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            ++count;
        return false;
    }
};

// The moves (_NET_WM_MOVERESIZE_MOVE, 8) `window` asked the window manager for by now, once the
// application's requests so far have reached the server.
QList<std::array<quint32, 5>> movesAskedFor(X11RootRequests &requests, const QWindow &window)
{
    X11TestClient::roundTrip(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    QList<std::array<quint32, 5>> heard
        = requests.heard("_NET_WM_MOVERESIZE", static_cast<xcb_window_t>(window.winId()));
    heard.removeIf([](const auto &values) { return values[2] != 8; });
    return heard;
}

// Drags of the header, the window manager's part played by the other client as a manager does it:
// asked for a move, it takes the pointer and the keyboard (the panel hears a focus-out, mode Grab),
// follows the pointer and ends the move at the release, which the application never sees. Each press
// asks once, whatever Qt delivers after the release, also when another window took the focus during
// the move; the panel stays, pinned or not, and keeps the focus a move alone never takes.
TEST_F(FloatingTranslatorX11Test, EachDragOfTheHeaderAsksForOneMoveAndThePanelStaysPinnedOrNot)
{
    client.claimSupport("_NET_WM_MOVERESIZE");
    X11RootRequests requests;
    controller->showPanel();
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    QQuickWindow &window = panel()->window();
    const auto moves = [&] { return movesAskedFor(requests, window).size(); };
    RightPresses marks(window);
    const struct {
        const char *name;
        bool pinned;
        // Another program takes the focus while the manager moves the panel.
        bool focusTaken;
    } rows[] = {
        { "pinned", true, false },
        { "unpinned", false, false },
        { "pinned, the focus taken during the move", true, true },
    };
    for (const auto &row : rows) {
        controller->pinState().setPinned(row.pinned);
        for (int drag = 1; drag <= 3; ++drag) {
            SCOPED_TRACE(std::string(row.name) + ", drag " + std::to_string(drag));
            const qsizetype before = moves();
            // In the header, clear of its buttons.
            const QPoint grip = window.position() + QPoint(200, 30);
            client.movePointer(grip);
            client.pressButton(1);
            for (int step = 1; step <= 4; ++step)
                client.movePointer(grip + QPoint(-10 * step, 6 * step));
            ASSERT_TRUE(test::waitFor([&] { return moves() == before + 1; }, 10000));

            ASSERT_TRUE(client.grabPointerAndKeyboard());
            for (int step = 5; step <= 12; ++step)
                client.movePointer(grip + QPoint(-10 * step, 6 * step));
            if (row.focusTaken)
                client.activate("editor", "Editor");
            // The user takes longer over the drag than Qt waits for the focus to come back (100 ms).
            settle(300);
            client.releaseButton(1);
            client.ungrabPointerAndKeyboard();
            // The pointer goes on over the panel, the button up.
            for (int step = 1; step <= 4; ++step)
                client.movePointer(grip + QPoint(8 * step, 30 + 20 * step));
            const int marked = marks.count;
            client.movePointer(grip);
            client.click(3);
            const bool heard = test::waitFor([&] { return marks.count == marked + 1; }, 10000);
            ASSERT_TRUE(panel()->isVisible());
            ASSERT_TRUE(heard);
            EXPECT_EQ(moves(), before + 1);
            if (!row.focusTaken) {
                EXPECT_TRUE(panel()->isActive());
            }
        }
    }
}

// A drag of the panel's background moves it as one of its header does: wherever no control takes
// the press (the header clear of its buttons, the empty timeline, the margins around the input dock),
// each press asks once for a move from the place where the button went down, so that the window
// manager ends the move with the panel under the pointer however far the pointer went before the drag
// was told from a click (steps of 1 px or of 15 px). A drag that starts on a control (the input
// field) asks for none.
TEST_F(FloatingTranslatorX11Test, ADragOfThePanelsBackgroundMovesItFromWhereTheButtonWentDown)
{
    client.claimSupport("_NET_WM_MOVERESIZE");
    X11RootRequests requests;
    controller->showPanel();
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    QQuickWindow &window = panel()->window();
    const auto panelId = static_cast<xcb_window_t>(window.winId());
    const auto moves = [&] { return movesAskedFor(requests, window); };
    RightPresses marks(window);
    // Everything the application was sent before is handled once a right click sent after it is.
    const auto allHeard = [&] {
        const int marked = marks.count;
        client.click(3);
        return test::waitFor([&] { return marks.count == marked + 1; }, 10000);
    };
    const int width = window.width();
    const int height = window.height();
    const struct {
        const char *name;
        QPoint at;
        int step;
        bool moves;
    } rows[] = {
        { "the header, fine steps", { 200, 30 }, 1, true },
        { "the header, coarse steps", { 200, 30 }, 15, true },
        { "the empty timeline", { width / 2, height / 2 }, 1, true },
        { "below the input dock", { width / 2, height - 10 }, 1, true },
        { "beside the input dock", { 10, height - 39 }, 15, true },
        { "the input field", { width / 3, height - 39 }, 1, false },
    };
    for (const auto &row : rows) {
        for (int drag = 1; drag <= 2; ++drag) {
            SCOPED_TRACE(std::string(row.name) + ", drag " + std::to_string(drag));
            const qsizetype before = moves().size();
            const QPoint press = probe.rootPosition(panelId) + row.at;
            client.movePointer(press);
            client.pressButton(1);
            // 30 px to the left and down, past the distance that tells a drag from a click.
            const int steps = 30 / row.step;
            for (int step = 1; step <= steps; ++step)
                client.movePointer(press + QPoint(-row.step * step, row.step * step));
            if (!row.moves) {
                client.releaseButton(1);
                ASSERT_TRUE(allHeard());
                EXPECT_EQ(moves().size(), before);
                continue;
            }
            ASSERT_TRUE(test::waitFor([&] { return moves().size() == before + 1; }, 10000));
            const std::array<quint32, 5> asked = moves().last();
            EXPECT_EQ(QPoint(int(asked[0]), int(asked[1])), press);
            EXPECT_EQ(asked[3], 1u) << "the button that drags";

            // The window manager's part: it takes the pointer, and the release.
            ASSERT_TRUE(client.grabPointerAndKeyboard());
            client.movePointer(press + QPoint(-40, 40));
            client.releaseButton(1);
            client.ungrabPointerAndKeyboard();
            client.movePointer(press);
            ASSERT_TRUE(allHeard());
            EXPECT_EQ(moves().size(), before + 1);
            ASSERT_TRUE(panel()->isVisible());
        }
    }
}

// Ten drags of the header in a row, with nothing between them: each press that drags asks for a
// move from where it went down, although the window manager (the other client) kept the release
// that ended the one before.
TEST_F(FloatingTranslatorX11Test, EveryDragInARowAsksForAMoveThoughTheManagerKeptTheRelease)
{
    client.claimSupport("_NET_WM_MOVERESIZE");
    X11RootRequests requests;
    controller->showPanel();
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    QQuickWindow &window = panel()->window();
    const auto panelId = static_cast<xcb_window_t>(window.winId());
    const auto moves = [&] { return movesAskedFor(requests, window); };
    for (int drag = 1; drag <= 10; ++drag) {
        SCOPED_TRACE(drag);
        const qsizetype before = moves().size();
        const QPoint press = probe.rootPosition(panelId) + QPoint(200, 30);
        client.movePointer(press);
        client.pressButton(1);
        for (int step = 1; step <= 3; ++step)
            client.movePointer(press + QPoint(-10 * step, 6 * step));
        ASSERT_TRUE(test::waitFor([&] { return moves().size() == before + 1; }, 10000));
        const std::array<quint32, 5> asked = moves().last();
        EXPECT_EQ(QPoint(int(asked[0]), int(asked[1])), press);

        ASSERT_TRUE(client.grabPointerAndKeyboard());
        client.movePointer(press + QPoint(-60, 40));
        client.releaseButton(1);
        client.ungrabPointerAndKeyboard();
        client.movePointer(press + QPoint(-50, 40));
    }
    EXPECT_TRUE(panel()->isVisible());
}

// Ten drags of the pinned panel in a row, each from where the last left it, under a window manager
// that moves it: each ends with the place pressed under the pointer. Each press comes once the
// manager has ended the move before and let the pointer go.
TEST_F(FloatingTranslatorX11Test, TenDragsInARowEachEndWithThePanelUnderThePointerOpenbox)
{
    controller->showPanel();
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    QQuickWindow &window = panel()->window();
    const auto panelId = static_cast<xcb_window_t>(window.winId());
    X11RootRequests requests;
    const auto moves = [&] { return movesAskedFor(requests, window).size(); };
    const QPoint grip(200, 30);
    controller->pinState().setPinned(true);
    for (int drag = 1; drag <= 10; ++drag) {
        SCOPED_TRACE(testing::Message() << "drag " << drag);
        const qsizetype before = moves();
        const QPoint press = probe.rootPosition(panelId) + grip;
        // Back and forth, clear of the screen's edges.
        const QPoint delta(drag % 2 == 1 ? -120 : 120, drag % 2 == 1 ? 80 : -80);
        client.movePointer(press);
        client.pressButton(1);
        for (int step = 1; step <= 4; ++step)
            client.movePointer(press + delta * step / 4);
        ASSERT_TRUE(test::waitFor([&] { return moves() == before + 1; }, 10000));
        // The manager follows the pointer once it has taken it: the pointer goes on moving until
        // the panel is under it, then lets go.
        const QPoint end = press + delta;
        ASSERT_TRUE(test::waitFor(
            [&] {
                client.movePointer(end + QPoint(1, 0));
                client.movePointer(end);
                client.sync();
                return probe.rootPosition(panelId) + grip == end;
            },
            10000));
        client.releaseButton(1);
        // The manager ends the move once it has read the release, and lets the pointer go: a press
        // before that would be its own, as no user presses again within a moment of letting go.
        ASSERT_TRUE(test::waitFor([&] { return !client.pointerHeldElsewhere(); }, 10000));
        EXPECT_EQ(probe.rootPosition(panelId) + grip, end);
        ASSERT_TRUE(panel()->isVisible());
    }
    EXPECT_EQ(moves(), 10);
}

// Where the focus is before a hot key is pressed: another program, the main window, the panel
// (pinned or not). `enter` brings the focus there and returns once it is.
struct HotKeyFocusRow {
    const char *focus;
    bool panelInFront;
    bool pinned;
    std::function<bool()> enter;
};

class FloatingTranslatorX11HotKeyTest : public FloatingTranslatorX11Test {
protected:
    void SetUp() override
    {
        FloatingTranslatorX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mainWindow.resize(400, 300);
        mainWindow.show();
        // Focused first, so that no focus the window manager gives a new window comes late.
        mainWindow.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow, 5000));
    }
    [[nodiscard]] bool panelHidden() const { return !panel() || !panel()->isVisible(); }
    // Qt and the window manager both have the focus elsewhere.
    [[nodiscard]] bool focusLeftPanel()
    {
        return QGuiApplication::focusWindow() != &panel()->window()
            && probe.activeWindow() != static_cast<xcb_window_t>(panel()->window().winId());
    }
    // The focus is where the window manager and Qt both say: a focus change the manager makes late
    // (after an earlier hide) would otherwise move it after the test looked.
    [[nodiscard]] bool focusIsOn(QWindow *ours, xcb_window_t window)
    {
        return test::waitFor(
            [&] {
                const bool qtAgrees = ours ? ours->isActive() : QGuiApplication::focusWindow() == nullptr;
                return qtAgrees && probe.activeWindow() == window;
            },
            5000);
    }
    [[nodiscard]] QList<HotKeyFocusRow> focusRows()
    {
        const auto panelInFront = [this] {
            controller->showPanel();
            return test::waitFor([this] { return panelActive(); }, 15000)
                && focusIsOn(&panel()->window(), static_cast<xcb_window_t>(panel()->window().winId()));
        };
        return {
            { "another program", false, false,
                [this] {
                    client.activate("editor", "Editor");
                    return focusIsOn(nullptr, client.activeWindow()) && test::waitFor([this] { return panelHidden(); });
                } },
            { "the main window", false, false,
                [this] {
                    mainWindow.requestActivate();
                    return focusIsOn(&mainWindow, static_cast<xcb_window_t>(mainWindow.winId()))
                        && test::waitFor([this] { return panelHidden(); });
                } },
            { "the panel", true, false, panelInFront },
            { "the pinned panel", true, true, panelInFront },
        };
    }

    QQuickWindow mainWindow;
};

TEST_F(FloatingTranslatorX11HotKeyTest, CtrlAltAActsOnEveryPressWhereverTheFocusIs)
{
    QSignalSpy pressed(&reach->hotKeys(), &HotKeyRegistering::pressed);
    for (const HotKeyFocusRow &row : focusRows()) {
        controller->pinState().setPinned(row.pinned);
        for (int press = 1; press <= 5; ++press) {
            ASSERT_TRUE(row.enter()) << row.focus << ", press " << press;
            const qsizetype before = pressed.size();
            pressCtrlAlt(XK_a);
            ASSERT_TRUE(test::waitFor([&] { return pressed.size() == before + 1; }, 10000))
                << row.focus << ", press " << press;
            // The panel in front goes, and the focus with it; from anywhere else it comes and
            // takes the focus.
            if (row.panelInFront)
                EXPECT_TRUE(test::waitFor([&] { return panelHidden() && focusLeftPanel(); }, 10000))
                    << row.focus << ", press " << press;
            else
                EXPECT_TRUE(test::waitFor([&] { return panelActive(); }, 15000)) << row.focus << ", press " << press;
        }
    }
}

TEST_F(FloatingTranslatorX11HotKeyTest, CtrlAltDTranslatesEveryNewSelectionWhereverTheFocusIs)
{
    int word = 0;
    for (const HotKeyFocusRow &row : focusRows()) {
        // Pinning changes what the toggle and a focus loss do, not what this key does.
        if (row.pinned)
            continue;
        for (int press = 1; press <= 5; ++press) {
            ASSERT_TRUE(row.enter()) << row.focus << ", press " << press;
            const QString text = QStringLiteral("word%1").arg(++word);
            client.own("PRIMARY", { { "UTF8_STRING", text.toUtf8() } });
            client.sync();
            const qsizetype before = rig.translation.queries.size();
            pressCtrlAlt(XK_d);
            ASSERT_TRUE(test::waitFor([&] { return rig.translation.queries.size() == before + 1; }, 15000))
                << row.focus << ", press " << press;
            EXPECT_EQ(rig.translation.queries.last(), text);
            EXPECT_TRUE(test::waitFor([&] { return panelActive(); }, 15000)) << row.focus << ", press " << press;
            // Answered, so that the next one starts at once.
            rig.translation.streams.last().push(Event::done(result(text)));
        }
    }
}

TEST_F(FloatingTranslatorX11HotKeyTest, AKeyHeldInTheActivePanelActsOnceAndTheUnpinnedPanelStays)
{
    controller->showPanel();
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    QSignalSpy deactivated(panel(), &FloatingPanelWindowing::deactivated);
    QSignalSpy pressed(&reach->hotKeys(), &HotKeyRegistering::pressed);
    client.own("PRIMARY", { { "UTF8_STRING", "held" } });
    // Past the server's auto-repeat delay and Qt's wait for the focus to come back (100 ms).
    client.hold({ XK_Control_L, XK_Alt_L, XK_d }, 1000);
    ASSERT_TRUE(test::waitFor([&] { return !rig.translation.queries.isEmpty(); }, 15000));
    EXPECT_TRUE(panelActive());
    EXPECT_TRUE(deactivated.isEmpty());
    // The toggle, heard after everything sent before it, puts the panel away.
    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return panelHidden(); }, 10000));
    EXPECT_EQ(pressed.size(), 2);
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("held") });
}

} // namespace
} // namespace lexo::test
