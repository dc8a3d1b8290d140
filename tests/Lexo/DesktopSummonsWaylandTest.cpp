// Windows of the application brought back in front by a second launch, as a Wayland compositor
// (weston, scripts/wayland-test.sh) treats them: the floating panel covered by another window,
// minimised or hidden, and the main window minimised or covered. The compositor raises a window only
// for an activation token it can use, and weston has no activation protocol at all.
#include "Lexo/AppReopenDelegate.h"
#include "Lexo/FloatingTranslatorParts.h"
#include "Lexo/WindowlessQuit.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoFeatures/FloatingTranslator/FloatingPanel.h"
#include "LexoFeatures/FloatingTranslator/FloatingPinState.h"
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorController.h"
#include "LexoPlatform/desktop/DesktopReach.h"
#include "LexoPlatform/desktop/HotKeyNames.h"
#include "LexoPlatform/desktop/WindowSummons.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeHotKeyRegistrar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QTimer>

#include <gtest/gtest.h>

namespace lexo {
namespace {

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

    const DesktopCapabilities wayland { Session::wayland };
    test::FakeHotKeyRegistrar *hotKeys = nullptr;
};

TEST_F(DesktopSummonsTest, ThePanelComesBackInFrontFromEveryStateEveryTimeWayland)
{
    launchWith(HotKeyNames::toggleFloatingTranslator);
    ASSERT_TRUE(test::waitFor([&] { return panelInFront(); })) << "the first show";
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
            ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }));
            EXPECT_FALSE(other.isActive());
            EXPECT_NE(panel()->window().visibility(), QWindow::Minimized);
        }
    }
}

TEST_F(DesktopSummonsTest, ATokenTheCompositorCannotUseStillBringsThePanelBackWayland)
{
    launchWith(HotKeyNames::toggleFloatingTranslator);
    ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }));
    controller->pinState().setPinned(true);
    SummonsPlainWindow other(QStringLiteral("another application"));
    for (int round = 0; round < 3; ++round) {
        summonsCoverWith(other);
        ASSERT_TRUE(test::waitFor([&] { return other.isActive() && !panel()->isActive(); }));
        launchWith(HotKeyNames::toggleFloatingTranslator, QStringLiteral("token-from-a-launcher-%1").arg(round));
        ASSERT_TRUE(test::waitFor([&] { return panelInFront(); }, 5000 + WindowSummons::tokenGraceMs)) << round;
        EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN")) << "no later request carries the token";
    }
}

TEST(DesktopSummons, TheMainWindowIsRestoredMinimisedOrCoveredEveryTimeWayland)
{
    if (QGuiApplication::platformName() != u"wayland")
        GTEST_SKIP() << "needs a Wayland compositor: runs under scripts/wayland-test.sh";
    SummonsPlainWindow main(QStringLiteral("Lexo"));
    SummonsPlainWindow other(QStringLiteral("another application"));
    main.show();
    ASSERT_TRUE(test::waitFor([&] { return main.isActive(); }));
    AppReopenDelegate reopen(DesktopCapabilities { Session::wayland });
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
            ASSERT_TRUE(test::waitFor([&] { return main.isActive(); }));
            EXPECT_NE(main.visibility(), QWindow::Minimized);
            EXPECT_FALSE(other.isActive());
        }
    }
    EXPECT_EQ(rebuilt, 0);
}

} // namespace
} // namespace lexo
