#include "Lexo/MainWindowHost.h"
#include "Lexo/AppReopenDelegate.h"
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Capture/CaptureLaunching.h"
#include "LexoFeatures/Library/LibraryLaunching.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoPlatform/LocaleDefaults.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/QtAlertSummons.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QTimer>
#include <QtQuickTest/quicktest.h>

#include <QQuickWindow>
#include <functional>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

// Launches that end at once; the capture side counts its restores.
struct HostLibrary final : LibraryLaunching {
    QCoro::Task<> loadGroups(bool) override { co_return; }
    QCoro::Task<> refreshGroups() override { co_return; }
    void ensureSelection(const std::optional<QString> &) override { }
    [[nodiscard]] const std::optional<QString> &selectedGroupID() const override { return selected; }
    QCoro::Task<> loadWords(QString, bool) override { co_return; }
    void startLiveSync() override { }
    QCoro::Task<> resetForSignOut() override { co_return; }
    void setPendingShareSlug(const std::optional<QString> &) override { }

    std::optional<QString> selected;
};

struct HostCapture final : CaptureLaunching {
    int restores = 0;
    QCoro::Task<> ensureTimelineRestored(qint64) override
    {
        ++restores;
        co_return;
    }
    void startSyncObservers() override { }
    [[nodiscard]] quint64 accountEpoch() const override { return 0; }
    QCoro::Task<> resetForSignOut() override { co_return; }
};

// The real window host over an engine of its own, with launches that end at once.
struct MainWindowHostTest : ::testing::Test {
    MainWindowHostTest()
    {
        LexoFonts::install();
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        shell.setServices({ &library, &capture });
        engine.addImportPath(QStringLiteral("qrc:/"));
        LexoIcon::installProvider(engine);
    }

    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    FakeSystemSignals signals;
    AmbientPolicy policy { signals, accessibility };
    SingletonInstallation<AmbientPolicy> policyInstalled { policy };
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    LocaleState locale { localeDefaultsIn(defaults), [] { return QStringList { QStringLiteral("zh-CN") }; } };
    AppRouter router { defaults };
    HostLibrary library;
    HostCapture capture;
    ShellWindowController shell { router, defaults, locale, LexoRegion::intl, false };
    QQmlEngine engine;
    test::QtAlertSummons summoning;
};

TEST_F(MainWindowHostTest, AClosedWindowIsRebuiltByTheReopenAndLaunchesAgain)
{
    MainWindowHost host(engine, shell);
    AppReopenDelegate reopen({}, summoning.summons);
    reopen.setMainWindowOpener([&host] { host.open(); });

    QQuickWindow *first = host.open();
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitFor([this] { return shell.launchCount() == 1; }));
    first->close();
    ASSERT_TRUE(waitFor([&host] { return host.window() == nullptr; }));
    settle();

    EXPECT_FALSE(reopen.applicationShouldHandleReopen(false, {}));
    ASSERT_TRUE(host.window());
    EXPECT_NE(host.window(), nullptr);
    EXPECT_TRUE(waitFor([this] { return shell.launchCount() == 2; }));
    EXPECT_EQ(capture.restores, 2);
}

// The first visible item under `root` of a class whose name contains `type`, showing `text`.
QQuickItem *hostItemNamed(QQuickItem *root, const char *type, const QString &text)
{
    return visibleItemsWith(root, type, "text", text).value(0);
}

void hostClick(QQuickWindow *window, QQuickItem *item)
{
    QQuickTest::qWaitForPolish(window, 2000);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Runs the application's event loop as main does; true when something quit it within 5 s.
bool hostQuitsWhile(const std::function<void()> &act)
{
    QTimer::singleShot(0, act);
    // Stopped with the test: a later test's event loop must not be ended by this one's deadline.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    deadline.start(5000);
    const bool quit = QCoreApplication::exec() == 0;
    // Closing the windows on the way out posts one more quit; delivered to a later test's loop, it
    // would end the application outside exec(), and every event loop after it would return at once.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    return quit;
}

TEST_F(MainWindowHostTest, TheFileMenusQuitEndsTheApplication)
{
    MainWindowHost host(engine, shell);
    QQuickWindow *window = host.open();
    ASSERT_TRUE(window);
    window->requestActivate();
    ASSERT_TRUE(waitFor([window] { return window->isExposed(); }));
    EXPECT_TRUE(hostQuitsWhile([window] {
        QQuickItem *file = hostItemNamed(window->contentItem(), "MenuBarItem", QStringLiteral("文件"));
        ASSERT_TRUE(file);
        hostClick(window, file);
        ASSERT_TRUE(waitFor(
            [window] { return hostItemNamed(window->contentItem(), "MenuItem", QStringLiteral("退出")) != nullptr; }));
        hostClick(window, hostItemNamed(window->contentItem(), "MenuItem", QStringLiteral("退出")));
    }));
}

TEST_F(MainWindowHostTest, ControlQEndsTheApplication)
{
    MainWindowHost host(engine, shell);
    QQuickWindow *window = host.open();
    ASSERT_TRUE(window);
    window->requestActivate();
    ASSERT_TRUE(waitFor([window] { return window->isExposed(); }));
    // The press alone quits. Quitting closes the window and takes its items down while QTest still
    // holds them, so no release follows: the display server's would find no window left.
    EXPECT_TRUE(hostQuitsWhile([window] { QTest::keyPress(window, Qt::Key_Q, Qt::ControlModifier); }));
}

// Ctrl+Q ends the application while something is open over the window's content: the update
// check's alert (a modal sheet) or the 文件 menu. Each round from a fresh start, as quitting ends it.
TEST_F(MainWindowHostTest, ControlQEndsTheApplicationWithASheetOrAMenuOpen)
{
    struct Over {
        const char *name;
        // Opens it; true once it is open.
        std::function<bool(QQuickWindow *)> open;
    };
    const Over overs[] = {
        { "the update check's alert",
            [](QQuickWindow *window) {
                QObject *check = window->findChild<QObject *>(QStringLiteral("checkUpdatesAction"));
                if (!check)
                    return false;
                QMetaObject::invokeMethod(check, "trigger");
                return waitFor([window] {
                    QObject *alert = window->findChild<QObject *>(QStringLiteral("updateAlert"));
                    return alert && alert->property("opened").toBool();
                });
            } },
        { "the 文件 menu",
            [](QQuickWindow *window) {
                QQuickItem *file = hostItemNamed(window->contentItem(), "MenuBarItem", QStringLiteral("文件"));
                if (!file)
                    return false;
                hostClick(window, file);
                return waitFor([window] {
                    return hostItemNamed(window->contentItem(), "MenuItem", QStringLiteral("退出")) != nullptr;
                });
            } },
    };
    for (int round = 1; round <= 3; ++round) {
        for (const Over &over : overs) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << over.name);
            MainWindowHost host(engine, shell);
            QQuickWindow *window = host.open();
            ASSERT_TRUE(window);
            window->requestActivate();
            ASSERT_TRUE(waitFor([window] { return window->isExposed(); }));
            ASSERT_TRUE(over.open(window));
            settle();
            EXPECT_TRUE(hostQuitsWhile([window] { QTest::keyPress(window, Qt::Key_Q, Qt::ControlModifier); }));
        }
    }
}

} // namespace
} // namespace lexo
