// The selection popup as the composition root builds it, against a real X server: another client
// selects with XTest gestures and takes PRIMARY, the real pointer monitor hears them and the real
// icon window shows; clicking it opens the floating panel. The popup's clock is moved by hand, so
// that the icon stays until the test dismisses it.
#include "Lexo/FloatingTranslatorX11Fixture.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/FloatingTranslator/SelectionPopupController.h"
#include "LexoFeatures/FloatingTranslator/SelectionPopupIconWindow.h"
#include "LexoPlatform/desktop/GlobalPointerMonitoring.h"
#include "support/ManualClock.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

using namespace std::chrono_literals;
using Kind = GlobalPointerEvent::Kind;

constexpr quint8 kLeft = 1;
constexpr quint8 kRight = 3;

// Counts the mouse button releases a window of ours receives.
class ReleaseCounter final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::MouseButtonRelease;
        return false;
    }
};

class SelectionPopupX11Test : public FloatingTranslatorX11Test {
protected:
    void SetUp() override
    {
        FloatingTranslatorX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NE(reach->pointer(), nullptr);
        // What the monitor passes on, beside the popup: the test waits on it.
        heard = reach->pointer()->addMonitor(
            GlobalPointerMonitoring::Kinds(Kind::leftDown) | Kind::leftUp | Kind::leftDragged | Kind::rightDown,
            [this](const GlobalPointerEvent &event) { events.append(event.kind); });
        defaults.setValue(SelectionPopupController::enabledKey, true);
        popup = std::make_unique<SelectionPopupController>(*controller, *reach->pointer(), reach->selectionCapture(),
            DesktopCapabilities { Session::x11 }, defaults, popupClock, &SelectionPopupController::guiScreens,
            [this] { return std::make_unique<SelectionPopupIconWindow>(panels->engine()); });
        ASSERT_TRUE(popup->isMonitoring());
        // The server hears the other client's buttons for us once it has taken the selection.
        X11TestClient::roundTrip(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        client.activate("editor", "Editor");
        // Away from every window of ours, on another program's (a click on the bare root window
        // may open a window manager's menu, which takes the keyboard and pointer).
        client.showWindow({ elsewhere - QPoint(20, 20), QSize(40, 40) }, 0xffffff);
        client.movePointer(elsewhere);
        settle();
    }
    void TearDown() override
    {
        popup.reset();
        heard.reset();
    }

    [[nodiscard]] SelectionPopupIconWindow *icon() const
    {
        return static_cast<SelectionPopupIconWindow *>(popup->iconWindow());
    }
    [[nodiscard]] bool iconShown() const { return icon() && icon()->isVisible(); }
    // Waits until the monitor has passed on `count` events in all.
    [[nodiscard]] bool heardEvents(qsizetype count) const
    {
        return test::waitFor([&] { return events.size() >= count; }, 10000);
    }
    // The left button pressed at `from`, dragged to `to` and released there, as a text is selected
    // in the editor; `during` runs while it is down, once the press was heard.
    void drag(QPoint from, QPoint to, const std::function<void()> &during = {})
    {
        const qsizetype before = events.size();
        client.movePointer(from);
        client.pressButton(kLeft);
        ASSERT_TRUE(heardEvents(before + 1));
        for (int step = 1; step <= 4; ++step)
            client.movePointer(from + (to - from) * step / 4);
        if (during)
            during();
        client.releaseButton(kLeft);
        ASSERT_TRUE(heardEvents(before + 3));
    }
    // A right click away from every window of ours: once it is heard, so is everything before it.
    void rightClickElsewhere()
    {
        const qsizetype before = events.size();
        client.movePointer(elsewhere);
        client.click(kRight);
        ASSERT_TRUE(heardEvents(before + 1));
    }
    // The settle delay after a gesture the popup reads, then the read.
    [[nodiscard]] bool settleDelayPasses()
    {
        if (!test::waitFor([&] { return popupClock.sleeperCount() == 1; }, 10000))
            return false;
        popupClock.advance(SelectionPopupController::settleDelay);
        return true;
    }
    void selectInEditor(const QByteArray &text)
    {
        drag({ 300, 400 }, end, [&] { client.own("PRIMARY", { { "UTF8_STRING", text } }); });
    }

    ManualClock popupClock;
    std::unique_ptr<GlobalPointerMonitoring::Monitor> heard;
    QList<Kind> events;
    std::unique_ptr<SelectionPopupController> popup;
    const QPoint elsewhere { 60, 860 };
    const QPoint end { 520, 410 };
};

TEST_F(SelectionPopupX11Test, ADragThatSelectsShowsTheIconBesideThePointerAndItsClickTranslatesInTheActivePanel)
{
    selectInEditor(" selected words ");
    ASSERT_TRUE(settleDelayPasses());
    ASSERT_TRUE(test::waitFor([&] { return iconShown(); }, 10000));
    EXPECT_EQ(popup->capturedText(), QStringLiteral("selected words"));

    // 6 right of the pointer and 6 below it, where the server has it, drawn, without the focus.
    const QPoint topLeft = end + QPoint(6, 6);
    EXPECT_EQ(icon()->window().position(), topLeft);
    const auto iconId = static_cast<xcb_window_t>(icon()->window().winId());
    EXPECT_TRUE(test::waitFor([&] { return probe.rootPosition(iconId) == topLeft; }, 10000));
    EXPECT_TRUE(probe.isMapped(iconId));
    EXPECT_NE(QGuiApplication::focusWindow(), &icon()->window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&icon()->window()));
    const QImage drawn = icon()->window().grabWindow();
    ASSERT_EQ(drawn.size(), QSize(34, 34));
    EXPECT_EQ(drawn.pixelColor(17, 10).rgb(), LexoColor::primary().rgb());
    EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);

    // The press on the icon is not another application's: the icon stays for its click.
    client.movePointer(topLeft + QPoint(17, 17));
    client.click(kLeft);
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    ASSERT_TRUE(test::waitFor([&] { return !rig.translation.queries.isEmpty(); }, 10000));
    EXPECT_EQ(rig.translation.queries, QStringList { QStringLiteral("selected words") });
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(events.size(), 3);
}

TEST_F(SelectionPopupX11Test, ADoubleClickThatSelectsShowsTheIconASingleClickDoesNot)
{
    // A single click may also take the selection (a terminal does): no read.
    qsizetype before = events.size();
    client.movePointer(end + QPoint(0, 100));
    client.pressButton(kLeft);
    ASSERT_TRUE(heardEvents(before + 1));
    client.own("PRIMARY", { { "UTF8_STRING", "one" } });
    client.releaseButton(kLeft);
    ASSERT_TRUE(heardEvents(before + 2));
    rightClickElsewhere();
    EXPECT_EQ(popupClock.sleeperCount(), 0);
    EXPECT_FALSE(iconShown());

    // A double click selects a word.
    before = events.size();
    client.movePointer(end);
    client.click(kLeft);
    client.pressButton(kLeft);
    ASSERT_TRUE(heardEvents(before + 3));
    client.own("PRIMARY", { { "UTF8_STRING", "word" } });
    client.releaseButton(kLeft);
    ASSERT_TRUE(settleDelayPasses());
    ASSERT_TRUE(test::waitFor([&] { return iconShown(); }, 10000));
    EXPECT_EQ(popup->capturedText(), QStringLiteral("word"));
    EXPECT_EQ(icon()->window().position(), end + QPoint(6, 6));
}

TEST_F(SelectionPopupX11Test, PressesInThePanelLeaveTheIconAndARightClickElsewhereHidesIt)
{
    controller->pinState().setPinned(true);
    controller->showPanel();
    ASSERT_TRUE(test::waitFor([&] { return panelActive(); }, 15000));
    const QRect panelFrame = panel()->window().frameGeometry();
    ASSERT_FALSE(panelFrame.contains(end)) << panelFrame.x() << "," << panelFrame.y();
    selectInEditor("text");
    ASSERT_TRUE(settleDelayPasses());
    ASSERT_TRUE(test::waitFor([&] { return iconShown(); }, 10000));

    // A drag and a right click in an empty part of the panel are the application's own: nothing is
    // read or hidden. The panel's own mouse events come after the raw ones the monitor drops.
    ReleaseCounter releases;
    panel()->window().installEventFilter(&releases);
    const qsizetype before = events.size();
    const QPoint inPanel = panelFrame.topLeft() + QPoint(100, 150);
    client.movePointer(inPanel);
    client.pressButton(kLeft);
    client.movePointer(inPanel + QPoint(60, 0));
    client.releaseButton(kLeft);
    client.movePointer(inPanel);
    client.click(kRight);
    ASSERT_TRUE(test::waitFor([&] { return releases.count == 2; }, 10000));
    rightClickElsewhere();
    EXPECT_EQ(events.size(), before + 1);
    EXPECT_EQ(popupClock.sleeperCount(), 1) << "only the icon's auto-hide waits";
    EXPECT_TRUE(panel()->isVisible());

    // The right click elsewhere hid it; the auto-hide never came.
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(popup->capturedText(), QStringLiteral("text"));
}

TEST_F(SelectionPopupX11Test, ADragWithoutANewSelectionOwnerShowsNothing)
{
    // PRIMARY still holds an older selection, as after a drag on a scroll bar.
    client.own("PRIMARY", { { "UTF8_STRING", "old" } });
    settle();
    drag({ 300, 400 }, end);
    ASSERT_TRUE(settleDelayPasses());
    EXPECT_EQ(popupClock.sleeperCount(), 0);
    // Long enough for a read of the old text to show it.
    settle(500);
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(popup->capturedText(), std::nullopt);
}

TEST_F(SelectionPopupX11Test, ASelectionInAProgramRaisedOverTheMainWindowShowsTheIconAndClicksThereHideIt)
{
    QQuickWindow mainWindow;
    mainWindow.setGeometry(200, 250, 700, 500);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    client.activate("editor", "Editor", mainWindow.frameGeometry().adjusted(-50, -50, 50, 50));
    const auto mainId = static_cast<xcb_window_t>(mainWindow.winId());
    ASSERT_TRUE(
        test::waitFor([&] { return probe.stackingIndex(mainId) < probe.stackingIndex(client.activeWindow()); }, 10000));
    // The gestures fall inside the main window's frame, under the editor.
    const QRect mainFrame = mainWindow.frameGeometry();
    ASSERT_TRUE(
        mainFrame.contains(QPoint(300, 400)) && mainFrame.contains(end) && mainFrame.contains(end + QPoint(0, 60)))
        << mainFrame.x() << "," << mainFrame.y() << " " << mainFrame.width() << "x" << mainFrame.height();

    for (const quint8 button : { kLeft, kRight }) {
        selectInEditor(button == kLeft ? "over the main window" : "again");
        ASSERT_TRUE(settleDelayPasses()) << int(button);
        ASSERT_TRUE(test::waitFor([&] { return iconShown(); }, 10000)) << int(button);
        // A click in the editor puts the icon away; the pointer stays until the click is heard.
        const qsizetype before = events.size();
        client.movePointer(end + QPoint(0, 60));
        client.click(button);
        ASSERT_TRUE(heardEvents(before + (button == kLeft ? 2 : 1))) << int(button);
        EXPECT_FALSE(iconShown()) << int(button);
        // The auto-hide that no longer has an icon to hide ends.
        popupClock.advance(SelectionPopupController::autoHideDelay);
        ASSERT_TRUE(test::waitFor([&] { return popupClock.sleeperCount() == 0; }, 10000)) << int(button);
    }
    EXPECT_EQ(popup->capturedText(), QStringLiteral("again"));
}

TEST_F(SelectionPopupX11Test, WithoutACompositorTheIconIsCutToItsCircle)
{
    ASSERT_FALSE(probe.hasSelectionOwner("_NET_WM_CM_S0")) << "the desktop starts without a compositor";
    // A white window of another program where the icon shows.
    client.showWindow({ 400, 300, 300, 250 }, 0xffffff);
    const QPoint topLeft = end + QPoint(6, 6);
    const quint32 primary = LexoColor::primary().rgb() & 0xFFFFFF;
    for (const bool compositor : { false, true }) {
        // A compositor names itself as the owner of this selection (nothing blends here, so the
        // corners the window draws show as drawn).
        if (compositor)
            client.own("_NET_WM_CM_S0", {});
        selectInEditor(compositor ? "composited" : "plain");
        ASSERT_TRUE(settleDelayPasses()) << compositor;
        ASSERT_TRUE(test::waitFor([&] { return iconShown(); }, 10000)) << compositor;
        ASSERT_TRUE(test::waitFor([&] { return client.screenPixel(topLeft + QPoint(17, 10)) == primary; }, 10000))
            << compositor;
        for (const QPoint corner : { QPoint(0, 0), QPoint(33, 0), QPoint(0, 33), QPoint(33, 33), QPoint(2, 2) }) {
            EXPECT_EQ(client.screenPixel(topLeft + corner) == 0xFFFFFF, !compositor)
                << compositor << " at " << corner.x() << "," << corner.y();
        }
        rightClickElsewhere();
        ASSERT_FALSE(iconShown());
        popupClock.advance(SelectionPopupController::autoHideDelay);
        ASSERT_TRUE(test::waitFor([&] { return popupClock.sleeperCount() == 0; }, 10000));
    }
}

} // namespace
} // namespace lexo::test
