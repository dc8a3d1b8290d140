// Windows of the application brought back in front by a second launch, as a Wayland compositor
// (weston or mutter, scripts/wayland-test.sh) treats them: the floating panel covered by another
// window, minimised or hidden, and the main window minimised or covered, also once the compositor
// stopped asking them for frames. The compositor raises a window only for an activation token it
// can use, and weston has no activation protocol at all. The floating panel dragged by the pointer
// (XTest on the compositor's X server, which the compositor reads as its seat's pointer).
#include "Lexo/AppReopenDelegate.h"
#include "Lexo/FloatingTranslatorParts.h"
#include "Lexo/WindowlessQuit.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"
#include "LexoPlatform/desktop/AttentionRequesting.h"
#include "LexoPlatform/desktop/DesktopReach.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/WaylandActivationAttention.h"
#include "LexoPlatform/desktop/WindowMapAgain.h"
#include "LexoPlatform/desktop/WindowSummons.h"
#include "LexoPlatform/desktop/X11TestClient.h"
#include "support/ManualClock.h"
#include "support/QtAlertSummons.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeHotKeyRegistrar.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace lexo {
namespace {

// How long a window may take to come in front: a compositor drawing in software on a loaded machine
// can take seconds to map a window, which is no fault of ours.
constexpr int kSummonsInFrontMs = 15000;

using Session = DesktopCapabilities::Session;

// Another application's window, or the main window: a compositor maps only a window that drew.
class SummonsPlainWindow final : public QRasterWindow {
public:
    explicit SummonsPlainWindow(const QString &title)
    {
        setTitle(title);
        resize(640, 480);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }
};

// Shown anew, the compositor maps the window in front of the others, with the focus.
void summonsCoverWith(QWindow &cover)
{
    cover.hide();
    cover.show();
}

// The window asks for a frame, as a window that animates does: one the compositor does not show
// (covered by an opaque window, minimised) waits for it in vain.
void summonsAskForFrame(QWindow &window)
{
    window.requestUpdate();
}

// Runs a step once, in the turn that delivers the window's next change of state: the compositor's
// first configure of a newly mapped surface brings one, queued before the exposure it brings.
class SummonsOnStateChange final : public QObject {
public:
    explicit SummonsOnStateChange(QWindow &window) { window.installEventFilter(this); }

    void arm(std::function<void()> step) { m_step = std::move(step); }
    [[nodiscard]] bool isArmed() const { return bool(m_step); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && m_step)
            std::exchange(m_step, nullptr)();
        return false;
    }

private:
    std::function<void()> m_step;
};

// How many times a window took the focus.
class SummonsFocusCount final : public QObject {
public:
    explicit SummonsFocusCount(QWindow &window) { window.installEventFilter(this); }

    int taken = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            ++taken;
        return false;
    }
};

// The attention request of the application, with the title of each window it was asked for.
class SummonsAttentionLog final : public AttentionRequesting {
public:
    explicit SummonsAttentionLog(AttentionRequesting &request)
        : m_request(request)
    {
    }

    QStringList asked;

    void requestAttention(QWindow &window) override
    {
        asked.append(window.title());
        m_request.requestAttention(window);
    }

private:
    AttentionRequesting &m_request;
};

// How many times the compositor marked a window as demanding the user's attention, as its log
// (scripts/wayland-test.sh) tells it: mutter's does, for a window not in full view.
int summonsAttentionMarks()
{
    QFile log(qEnvironmentVariable("LEXO_TEST_COMPOSITOR_LOG"));
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    int marks = 0;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine().trimmed();
        if (line.contains(": Marking ") && line.endsWith(" as needing attention"))
            ++marks;
    }
    return marks;
}

// The pointer's events on one window of ours, as its compositor sends them: where it last was in
// the window, and how often it came in, went out and pressed.
class SummonsPointerLog final : public QObject {
public:
    explicit SummonsPointerLog(QWindow &window) { window.installEventFilter(this); }

    int heard = 0;
    int enters = 0;
    int leaves = 0;
    int presses = 0;
    QPoint last;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            ++enters;
            ++heard;
            last = static_cast<QEnterEvent *>(event)->position().toPoint();
            break;
        case QEvent::Leave:
            ++leaves;
            break;
        case QEvent::MouseButtonPress:
            ++presses;
            [[fallthrough]];
        case QEvent::MouseMove:
            ++heard;
            last = static_cast<QMouseEvent *>(event)->position().toPoint();
            break;
        default:
            break;
        }
        return false;
    }
};

class DesktopSummonsTest : public ::testing::Test, protected test::FloatingTranslatorParts {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"wayland")
            GTEST_SKIP() << "needs a Wayland compositor: runs under scripts/wayland-test.sh";
        LexoFonts::install();
        auto registrar = std::make_unique<test::FakeHotKeyRegistrar>();
        hotKeys = registrar.get();
        buildFloatingTranslator(
            wayland, std::make_unique<DesktopReach>(wayland, defaults, clock, std::move(registrar)));
    }
    [[nodiscard]] bool panelInFront() const { return panel() && panel()->isVisible() && panel()->isActive(); }
    // What a second launch with the option hands over: a press of its shortcut, with the launch's
    // activation token (none from a terminal).
    void launchWith(const QString &hotKey, const QString &token = {}) { hotKeys->activate(hotKey, token); }

    // Where the panel's top-left corner is on the compositor's screen, once it stands there: a
    // window the compositor maps may still be growing into its place (mutter's animation), so a
    // place found holds only when the pointer, put inside the panel from there, meets it where it
    // should.
    [[nodiscard]] std::optional<QPoint> panelOrigin(
        test::X11TestClient &pointer, SummonsPointerLog &onDesk, SummonsPointerLog &onPanel)
    {
        const QPoint inside(20, 20);
        for (int attempt = 0; attempt < 20; ++attempt) {
            const std::optional<QPoint> found = panelOriginNow(pointer, onDesk, onPanel);
            if (!found)
                return std::nullopt;
            const int heard = onPanel.heard;
            pointer.movePointer(*found + inside);
            if (test::waitFor([&] { return onPanel.heard > heard && onPanel.last == inside; }, 1000))
                return found;
        }
        return std::nullopt;
    }
    // Where the panel's top-left corner is now: the pointer goes over the screen on a grid finer
    // than the panel until the panel hears it (elsewhere `desk`, which fills the screen below it,
    // does: each move is heard by one of them).
    [[nodiscard]] std::optional<QPoint> panelOriginNow(
        test::X11TestClient &pointer, SummonsPointerLog &onDesk, SummonsPointerLog &onPanel)
    {
        for (int y = 100; y < 1024; y += 280) {
            for (int x = 40; x < 1280; x += 280) {
                const int desk = onDesk.heard;
                const int heard = onPanel.heard;
                pointer.movePointer({ x, y });
                if (!test::waitFor([&] { return onDesk.heard > desk || onPanel.heard > heard; }))
                    return std::nullopt;
                if (onPanel.heard > heard)
                    return QPoint(x, y) - onPanel.last;
            }
        }
        return std::nullopt;
    }

    const DesktopCapabilities wayland { Session::wayland };
    test::FakeHotKeyRegistrar *hotKeys = nullptr;
};

TEST_F(DesktopSummonsTest, ThePanelComesBackInFrontFromEveryStateEveryTimeWayland)
{
    launchWith(HotKeyNames::toggleFloatingTranslator);
    ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs)) << "the first show";
    controller->pinState().setPinned(true);
    SummonsPlainWindow other(QStringLiteral("another application"));

    const struct {
        const char *state;
        std::function<void()> leave;
        const QString &hotKey;
    } cases[] = {
        { "covered", [&] { summonsCoverWith(other); }, HotKeyNames::toggleFloatingTranslator },
        { "covered", [&] { summonsCoverWith(other); }, HotKeyNames::translateSelection },
        { "minimised", [&] { panel()->window().showMinimized(); }, HotKeyNames::toggleFloatingTranslator },
        { "minimised", [&] { panel()->window().showMinimized(); }, HotKeyNames::translateSelection },
        { "hidden", [&] { controller->closePanel(); }, HotKeyNames::toggleFloatingTranslator },
        { "hidden", [&] { controller->closePanel(); }, HotKeyNames::translateSelection },
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto &each : cases) {
            SCOPED_TRACE(
                testing::Message() << each.state << " · " << each.hotKey.toStdString() << " · round " << round);
            each.leave();
            ASSERT_TRUE(test::waitFor([&] { return !panel()->isActive(); }));
            launchWith(each.hotKey);
            ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs));
            EXPECT_FALSE(other.isActive());
            EXPECT_NE(panel()->window().visibility(), QWindow::Minimized);
        }
    }
}

// The command given again while the panel is being mapped again: the second lands after the
// compositor configured the newly mapped surface, before Qt delivered the exposure that configure
// brings. A frame drawn for that exposure would land on the surface the second command maps, before
// the compositor configured it, and the compositor would end the application for it.
TEST_F(DesktopSummonsTest, ThePanelComesBackWhenTheCommandComesAgainWhileItIsMappedAgainWayland)
{
    launchWith(HotKeyNames::toggleFloatingTranslator);
    ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs));
    controller->pinState().setPinned(true);
    SummonsPlainWindow other(QStringLiteral("another application"));
    SummonsOnStateChange mapped(panel()->window());
    for (int round = 0; round < 3; ++round) {
        for (const QString &again : { HotKeyNames::toggleFloatingTranslator, HotKeyNames::translateSelection }) {
            SCOPED_TRACE(testing::Message() << again.toStdString() << " · round " << round);
            summonsCoverWith(other);
            ASSERT_TRUE(test::waitFor([&] { return other.isActive() && !panel()->isActive(); }));
            launchWith(HotKeyNames::toggleFloatingTranslator);
            mapped.arm([&] { launchWith(again); });
            ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs));
            EXPECT_FALSE(mapped.isArmed()) << "the second command came";
            EXPECT_FALSE(other.isActive());
        }
    }
}

TEST_F(DesktopSummonsTest, ATokenTheCompositorCannotUseStillBringsThePanelBackWayland)
{
    launchWith(HotKeyNames::toggleFloatingTranslator);
    ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs));
    controller->pinState().setPinned(true);
    SummonsPlainWindow other(QStringLiteral("another application"));
    for (int round = 0; round < 3; ++round) {
        summonsCoverWith(other);
        ASSERT_TRUE(test::waitFor([&] { return other.isActive() && !panel()->isActive(); }));
        launchWith(HotKeyNames::toggleFloatingTranslator, QStringLiteral("token-from-a-launcher-%1").arg(round));
        ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs + WindowSummons::tokenGraceMs))
            << round;
        EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN")) << "no later request carries the token";
    }
}

// The panel shown over a window of the test's own that fills the screen below it, with the pointer
// driven on the compositor's X server and what each of the two windows hears of it.
class DesktopSummonsPointerTest : public DesktopSummonsTest {
protected:
    void SetUp() override
    {
        DesktopSummonsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(pointer.isConnected()) << "the compositor's X server";
        desk.showMaximized();
        ASSERT_TRUE(test::waitFor([&] { return desk.isActive(); }));
        launchWith(HotKeyNames::toggleFloatingTranslator);
        ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs));
        onDesk = std::make_unique<SummonsPointerLog>(desk);
        onPanel = std::make_unique<SummonsPointerLog>(panel()->window());
    }

    test::X11TestClient pointer;
    SummonsPlainWindow desk { QStringLiteral("desk") };
    std::unique_ptr<SummonsPointerLog> onDesk;
    std::unique_ptr<SummonsPointerLog> onPanel;
};

// A window brought forward from behind another that fills the screen, mapped again in front by the
// compositor, with the grace on a clock of the test's: the window system's attention request
// reaches the compositor for the window that another took the focus back from before the grace
// ended (as a compositor's policy against focus stealing keeps it), never for one still in front.
class DesktopAttentionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"wayland")
            GTEST_SKIP() << "needs a Wayland compositor: runs under scripts/wayland-test.sh";
        ASSERT_TRUE(test::waitFor([&] { return wayland.offer() != WaylandActivationAttention::Offer::unknown; }));
    }
    // Moves the clock past the grace, waking the follow-up of the last summons.
    void graceEnds() { clock.advance(std::chrono::milliseconds(WindowSummons::tokenGraceMs)); }

    // mutter offers the activation protocol and tells what it marks; weston has none.
    const bool mutter = qEnvironmentVariable("LEXO_TEST_COMPOSITOR") == u"mutter";
    WaylandActivationAttention wayland;
    SummonsAttentionLog attention { wayland };
    test::ManualClock clock;
    WindowSummons summons { attention, clock };
};

TEST_F(DesktopAttentionTest, AWindowKeptFromTheFocusAsksTheCompositorForAttentionAndOneInFrontDoesNotWayland)
{
    EXPECT_EQ(wayland.offer(),
        mutter ? WaylandActivationAttention::Offer::offered : WaylandActivationAttention::Offer::absent);
    SummonsPlainWindow main(QStringLiteral("Lexo"));
    SummonsPlainWindow other(QStringLiteral("another application"));
    main.show();
    ASSERT_TRUE(test::waitFor([&] { return main.isActive(); }, kSummonsInFrontMs));
    // Shown anew over the whole screen, the cover takes the focus from the main window.
    SummonsFocusCount otherFocus(other);
    const auto coverMain = [&] {
        const int taken = otherFocus.taken;
        other.hide();
        other.showMaximized();
        return test::waitFor([&] { return otherFocus.taken > taken && other.isActive() && !main.isActive(); });
    };
    const struct {
        const char *state;
        bool keptBack;
        QString token;
    } cases[] = {
        { "kept back · no token", true, {} },
        { "kept back · a token the compositor cannot use", true, QStringLiteral("token-from-a-launcher") },
        { "in front · no token", false, {} },
        { "in front · a token the compositor cannot use", false, QStringLiteral("token-from-a-launcher") },
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto &each : cases) {
            SCOPED_TRACE(testing::Message() << each.state << " · round " << round);
            ASSERT_TRUE(coverMain());
            const qsizetype asked = attention.asked.size();
            const int marks = summonsAttentionMarks();
            summons.bringForward(main, each.token, DesktopCapabilities { Session::wayland });
            // With a token, mapped again once the grace found the window still behind.
            if (!each.token.isEmpty())
                graceEnds();
            ASSERT_TRUE(test::waitFor([&] {
                return main.isVisible() && !WindowMapAgain::isUnderWay(main) && main.isActive();
            })) << "mapped again in front";
            if (each.keptBack) {
                ASSERT_TRUE(coverMain()) << "the focus taken back";
            }
            graceEnds();
            EXPECT_EQ(clock.sleeperCount(), 0) << "the summons is over";
            EXPECT_EQ(attention.asked.size(), asked + (each.keptBack ? 1 : 0));
            if (mutter && each.keptBack) {
                EXPECT_TRUE(test::waitFor([&] { return summonsAttentionMarks() == marks + 1; }))
                    << "the compositor marked it: " << summonsAttentionMarks() - marks;
            }
        }
    }
}

// The pinned panel covered by an opaque window that fills the screen, waiting for a frame the
// compositor does not send: the command brings it in front every time, without an activation token and
// with one the compositor cannot use.
TEST_F(DesktopSummonsTest, ACoveredPanelComesBackEveryTimeWithOrWithoutATokenWayland)
{
    launchWith(HotKeyNames::toggleFloatingTranslator);
    ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs));
    controller->pinState().setPinned(true);
    SummonsPlainWindow cover(QStringLiteral("another application"));
    for (const QString &token : { QString(), QStringLiteral("token-from-a-launcher") }) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(testing::Message() << (token.isEmpty() ? "no token" : "a token") << " · round " << round);
            cover.hide();
            cover.showMaximized();
            ASSERT_TRUE(test::waitFor([&] { return cover.isActive() && !panel()->isActive(); }));
            summonsAskForFrame(panel()->window());
            launchWith(HotKeyNames::toggleFloatingTranslator, token);
            ASSERT_TRUE(
                test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs + 2 * WindowSummons::tokenGraceMs));
            EXPECT_FALSE(cover.isActive());
        }
    }
}

// The main window minimised (by Qt, or by the compositor alone, as its own button does, which Qt
// never hears of) or covered, waiting for a frame the compositor does not send: a second launch
// brings it in front every time, without an activation token and with one the compositor cannot use.
TEST(DesktopSummons, AMainWindowMinimisedAnyWayOrCoveredComesBackEveryTimeWayland)
{
    if (QGuiApplication::platformName() != u"wayland")
        GTEST_SKIP() << "needs a Wayland compositor: runs under scripts/wayland-test.sh";
    SummonsPlainWindow main(QStringLiteral("Lexo"));
    SummonsPlainWindow cover(QStringLiteral("another application"));
    main.show();
    ASSERT_TRUE(test::waitFor([&] { return main.isActive(); }, kSummonsInFrontMs));
    test::QtAlertSummons summoning;
    AppReopenDelegate reopen(DesktopCapabilities { Session::wayland }, summoning.summons);
    const struct {
        const char *state;
        std::function<void()> leave;
    } cases[] = {
        { "minimised", [&] { main.showMinimized(); } },
        { "minimised by the compositor alone",
            [&] {
                main.showMinimized();
                // Qt forgets it: the compositor keeps a window minimised until it is activated.
                main.setWindowStates(Qt::WindowNoState);
            } },
        { "covered",
            [&] {
                cover.hide();
                cover.showMaximized();
            } },
    };
    for (const QString &token : { QString(), QStringLiteral("token-from-a-launcher") }) {
        for (int round = 0; round < 5; ++round) {
            for (const auto &each : cases) {
                SCOPED_TRACE(testing::Message()
                    << each.state << " · " << (token.isEmpty() ? "no token" : "a token") << " · round " << round);
                each.leave();
                ASSERT_TRUE(test::waitFor([&] { return !main.isActive(); }));
                summonsAskForFrame(main);
                reopen.applicationShouldHandleReopen(true, token);
                ASSERT_TRUE(test::waitFor(
                    [&] { return main.isActive(); }, kSummonsInFrontMs + 2 * WindowSummons::tokenGraceMs));
                EXPECT_NE(main.visibility(), QWindow::Minimized);
                EXPECT_FALSE(cover.isActive());
            }
        }
    }
}

// Ten drags of the header in a row, pinned and then not, with nothing between them: each moves the
// panel with the pointer, and it ends with the place pressed under the pointer. The unpinned panel
// stays: the move that takes the focus while it runs (mutter's) is no loss of it.
TEST_F(DesktopSummonsPointerTest, EveryDragOfThePanelEndsWithItUnderThePointerWayland)
{
    std::optional<QPoint> origin = panelOrigin(pointer, *onDesk, *onPanel);
    ASSERT_TRUE(origin);
    // In the header, clear of its buttons.
    const QPoint grip(200, 30);
    for (const bool pinned : { true, false }) {
        controller->pinState().setPinned(pinned);
        for (int drag = 1; drag <= 10; ++drag) {
            SCOPED_TRACE(testing::Message() << (pinned ? "pinned" : "unpinned") << ", drag " << drag);
            const QPoint press = *origin + grip;
            // From beside the place, where the last drag left the pointer.
            pointer.movePointer(press + QPoint(4, 4));
            const int heard = onPanel->heard;
            pointer.movePointer(press);
            ASSERT_TRUE(test::waitFor([&] { return onPanel->heard > heard && onPanel->last == grip; }));
            const int presses = onPanel->presses;
            const int leaves = onPanel->leaves;
            const int enters = onPanel->enters;
            pointer.pressButton(1);
            ASSERT_TRUE(test::waitFor([&] { return onPanel->presses == presses + 1; }));
            // Back and forth across the screen, clear of its edges.
            const QPoint delta(drag % 2 == 1 ? -120 : 120, drag % 2 == 1 ? 80 : -80);
            for (int step = 1; step <= 4; ++step)
                pointer.movePointer(press + delta * step / 4);
            // The compositor took the pointer for its move.
            ASSERT_TRUE(test::waitFor([&] { return onPanel->leaves > leaves; }));
            const QPoint end = press + delta + QPoint(5, 5);
            pointer.movePointer(end);
            pointer.releaseButton(1);
            // It gives the pointer back over the panel, at the place pressed.
            ASSERT_TRUE(test::waitFor([&] { return onPanel->enters > enters; }));
            EXPECT_EQ(onPanel->last, grip);
            origin = end - grip;
            ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs));
        }
    }
}

// The pointer rests on the pin until its tooltip shows, the panel goes, the pointer goes far away
// and the command brings the panel back: neither button shows a tooltip or counts as hovered.
TEST_F(DesktopSummonsPointerTest, NoTooltipOfThePanelsButtonsStaysUpWhenItComesBackWayland)
{
    QQuickWindow &window = panel()->window();
    const auto button = [&](const char *name) { return test::itemNamed(window.contentItem(), QLatin1String(name)); };
    // Whether the tooltip of `item` is up.
    const auto tooltipUp = [&](QQuickItem *item) {
        return !test::visibleItemsWith(window.contentItem(), "Text", "text", item->property("help")).isEmpty();
    };
    for (const char *name : { "floatingPinButton", "floatingCollapseButton" }) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(testing::Message() << name << " · round " << round);
            // Where the compositor put the panel this time.
            const std::optional<QPoint> origin = panelOrigin(pointer, *onDesk, *onPanel);
            ASSERT_TRUE(origin);
            QQuickItem *item = button(name);
            ASSERT_TRUE(item);
            const QPoint place = *origin + item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            pointer.movePointer(place);
            ASSERT_TRUE(test::waitFor([&] { return tooltipUp(item); }));
            controller->closePanel();
            const int desked = onDesk->heard;
            pointer.movePointer({ 1200, 1000 });
            ASSERT_TRUE(test::waitFor([&] { return onDesk->heard > desked; }));
            launchWith(HotKeyNames::toggleFloatingTranslator);
            ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, kSummonsInFrontMs));
            for (const char *each : { "floatingPinButton", "floatingCollapseButton" }) {
                EXPECT_FALSE(button(each)->property("hovered").toBool()) << each;
                EXPECT_FALSE(tooltipUp(button(each))) << each;
            }
        }
    }
}

TEST(DesktopSummons, TheMainWindowIsRestoredMinimisedOrCoveredEveryTimeWayland)
{
    if (QGuiApplication::platformName() != u"wayland")
        GTEST_SKIP() << "needs a Wayland compositor: runs under scripts/wayland-test.sh";
    SummonsPlainWindow main(QStringLiteral("Lexo"));
    SummonsPlainWindow other(QStringLiteral("another application"));
    main.show();
    ASSERT_TRUE(test::waitFor([&] { return main.isActive(); }, kSummonsInFrontMs));
    test::QtAlertSummons summoning;
    AppReopenDelegate reopen(DesktopCapabilities { Session::wayland }, summoning.summons);
    int rebuilt = 0;
    reopen.setMainWindowOpener([&rebuilt] { ++rebuilt; });
    const struct {
        const char *state;
        std::function<void()> leave;
    } cases[] = {
        { "minimised", [&] { main.showMinimized(); } },
        { "covered", [&] { summonsCoverWith(other); } },
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto &each : cases) {
            SCOPED_TRACE(testing::Message() << each.state << " · round " << round);
            each.leave();
            ASSERT_TRUE(test::waitFor([&] { return !main.isActive(); }));
            reopen.applicationShouldHandleReopen(true, {});
            ASSERT_TRUE(test::waitFor([&] { return main.isActive(); }, kSummonsInFrontMs));
            EXPECT_NE(main.visibility(), QWindow::Minimized);
            EXPECT_FALSE(other.isActive());
        }
    }
    EXPECT_EQ(rebuilt, 0);
}

} // namespace
} // namespace lexo
