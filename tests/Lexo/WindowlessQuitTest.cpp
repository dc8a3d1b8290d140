// Without a tray, the application quits once no window of it is on screen: the floating panel is
// only ever hidden, so its collapse after the main window was closed must end the application. The
// same table runs offscreen, on X11 (Xvfb with a window manager) and on Wayland (weston).
#include "Lexo/WindowlessQuit.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoPlatform/desktop/DesktopCapabilities.h"
#include "support/QtAlertSummons.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lexo {
namespace {

// The main window as far as quitting goes: a top-level window that closes for good.
class WindowlessMainWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::white);
    }
};

struct WindowlessScene {
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::QtAlertSummons summoning;
    WindowlessMainWindow main;
    FloatingPanel panel { defaults, DesktopCapabilities::current(), summoning.summons };
    int quits = 0;
    WindowlessQuit watch { [this] { ++quits; } };

    WindowlessScene()
    {
        main.resize(640, 480);
        main.show();
    }
    // The user's ✕ on the main window.
    void closeMain() { main.close(); }
    // The panel's collapse by Escape, as the user presses it in the panel.
    void collapsePanel()
    {
        panel.activate({});
        EXPECT_TRUE(test::waitFor([this] { return panel.window().isActive(); }));
        QTest::keyPress(&panel.window(), Qt::Key_Escape);
        EXPECT_FALSE(panel.isVisible());
    }
};

void expectQuitsAsTheLastWindowGoes()
{
    const struct {
        const char *what;
        std::function<void(WindowlessScene &)> act;
        int quits;
    } cases[] = {
        { "the panel collapsed after the main window was closed",
            [](WindowlessScene &scene) {
                scene.panel.show();
                scene.closeMain();
                test::settle();
                EXPECT_EQ(scene.quits, 0) << "the panel is still on screen";
                scene.collapsePanel();
            },
            1 },
        { "the main window closed while the panel is hidden",
            [](WindowlessScene &scene) {
                scene.panel.show();
                scene.collapsePanel();
                test::settle();
                EXPECT_EQ(scene.quits, 0) << "the main window is still on screen";
                scene.closeMain();
            },
            1 },
        { "the panel collapsed beside a minimised main window",
            [](WindowlessScene &scene) {
                scene.panel.show();
                scene.main.showMinimized();
                scene.collapsePanel();
            },
            0 },
        { "the panel mapped again to come forward, the main window closed",
            [](WindowlessScene &scene) {
                scene.panel.show();
                scene.closeMain();
                scene.panel.window().hide();
                scene.panel.window().show();
            },
            0 },
        { "the panel brought forward by a second launch, the main window closed",
            [](WindowlessScene &scene) {
                scene.panel.show();
                scene.closeMain();
                // On Wayland it is mapped again, and hidden until Qt has heard the hiding.
                scene.summoning.summons.bringForward(scene.panel.window(), {}, DesktopCapabilities::current());
            },
            0 },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.what);
        WindowlessScene scene;
        each.act(scene);
        if (each.quits > 0) {
            EXPECT_TRUE(test::waitFor([&] { return scene.quits == each.quits; }));
        }
        test::settle();
        EXPECT_EQ(scene.quits, each.quits);
    }
}

TEST(WindowlessQuit, TheApplicationQuitsWhenItsLastWindowGoes)
{
    expectQuitsAsTheLastWindowGoes();
}

TEST(WindowlessQuit, TheApplicationQuitsWhenItsLastWindowGoesXcb)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "runs under Xvfb";
    expectQuitsAsTheLastWindowGoes();
}

TEST(WindowlessQuit, TheApplicationQuitsWhenItsLastWindowGoesWayland)
{
    if (QGuiApplication::platformName() != u"wayland")
        GTEST_SKIP() << "needs a Wayland compositor: runs under scripts/wayland-test.sh";
    expectQuitsAsTheLastWindowGoes();
}

TEST(WindowlessQuit, TooltipsPopupsAndDialogsDoNotKeepTheApplication)
{
    QWindow main;
    QWindow tip;
    tip.setFlags(Qt::ToolTip);
    QWindow popup;
    popup.setFlags(Qt::Popup);
    QWindow dialog;
    dialog.setTransientParent(&main);
    QWindow panel;
    panel.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    EXPECT_TRUE(WindowlessQuit::keepsApplication(main));
    EXPECT_TRUE(WindowlessQuit::keepsApplication(panel));
    EXPECT_FALSE(WindowlessQuit::keepsApplication(tip));
    EXPECT_FALSE(WindowlessQuit::keepsApplication(popup));
    EXPECT_FALSE(WindowlessQuit::keepsApplication(dialog));
}

} // namespace
} // namespace lexo
