// The floating translator against a real X server: desktop-wide keys from another client, its
// PRIMARY selection, the focus moving between the two clients.
#include "Lexo/FloatingTranslatorX11Fixture.h"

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
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 5000));
    ASSERT_TRUE(test::waitFor([&] { return !rig.translation.queries.isEmpty(); }, 3000));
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
    ASSERT_TRUE(test::waitFor([&] { return !panel()->isVisible(); }, 3000));

    // Ctrl+Alt+A brings the same panel back; Escape puts it away.
    FloatingPanel *first = panel();
    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 5000));
    EXPECT_EQ(panel(), first);
    client.tap({ XK_Escape });
    ASSERT_TRUE(test::waitFor([&] { return !panel()->isVisible(); }, 3000));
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
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 5000));
    settle(200);
    EXPECT_FALSE(mainWindow.isActive());
    EXPECT_LT(probe.stackingIndex(mainId), probe.stackingIndex(client.activeWindow()));

    // Pinned, the panel stays when the editor takes the focus back, and the hot key asks for the
    // focus again with its own time (whether the manager grants it is its choice).
    controller->pinState().setPinned(true);
    QSignalSpy deactivated(panel(), &FloatingPanelWindowing::deactivated);
    client.activate("editor", "Editor");
    ASSERT_TRUE(test::waitFor([&] { return !deactivated.isEmpty(); }, 3000));
    settle(200);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_FALSE(panel()->isActive());
    QSignalSpy pressed(&reach->hotKeys(), &HotKeyRegistering::pressed);
    pressCtrlAlt(XK_a);
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() == 1; }, 3000));
    const quint32 keyTime = pressed.at(0).at(1).toString().mid(5).toUInt();
    const auto panelWindow = static_cast<xcb_window_t>(panel()->window().winId());
    EXPECT_TRUE(test::waitFor([&] { return probe.cardinal(panelWindow, "_NET_WM_USER_TIME") == keyTime; }, 3000));
    EXPECT_TRUE(panel()->isVisible());
}

} // namespace
} // namespace lexo::test
