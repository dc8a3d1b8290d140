#include "Lexo/MainWindowHost.h"
#include "Lexo/AppReopenDelegate.h"
#include "LexoDesignSystem/AmbientPolicy.h"
#include "LexoDesignSystem/FakeSystemSignals.h"
#include "LexoDesignSystem/LexoFonts.h"
#include "LexoDesignSystem/LexoIcon.h"
#include "LexoDesignSystem/LexoMotion.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/CaptureLaunching.h"
#include "LexoFeatures/Shell/LibraryLaunching.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

// Launches that end at once; the capture side counts its restores.
struct HostLibrary final : LibraryLaunching {
    QCoro::Task<> loadGroups(bool) override { co_return; }
    QCoro::Task<> refreshGroups() override { co_return; }
    void ensureSelection(std::optional<QString>) override { }
    [[nodiscard]] std::optional<QString> selectedGroupID() const override { return std::nullopt; }
    QCoro::Task<> loadWords(QString, bool) override { co_return; }
    void startLiveSync() override { }
    QCoro::Task<> reset() override { co_return; }
    void setPendingShareSlug(QString) override { }
};

struct HostCapture final : CaptureLaunching {
    int restores = 0;
    QCoro::Task<> restoreTimeline(qint64) override
    {
        ++restores;
        co_return;
    }
    void startSyncObservers() override { }
    QCoro::Task<> resetForSignOut() override { co_return; }
};

TEST(MainWindowHost, AClosedWindowIsRebuiltByTheReopenAndLaunchesAgain)
{
    FakeAccessibilitySettings accessibility;
    LexoMotion motion(accessibility);
    LexoMotion::install(&motion);
    FakeSystemSignals signals;
    AmbientPolicy policy(signals, accessibility);
    AmbientPolicy::install(&policy);
    LexoFonts::install();
    TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
    LocaleState locale({ [&defaults](const QString &key) { return defaults.string(key); },
                           [&defaults](const QString &key, const QString &value) { defaults.setValue(key, value); },
                           [&defaults](const QString &key) { defaults.removeValue(key); } },
        [] { return QStringList { QStringLiteral("zh-CN") }; });
    AppRouter router(defaults);
    HostLibrary library;
    HostCapture capture;
    ShellWindowController shell(router, defaults, locale, LexoRegion::intl, false);
    shell.setServices({ &library, &capture });
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        LexoIcon::installProvider(engine);
        MainWindowHost host(engine, shell);
        AppReopenDelegate reopen;
        reopen.setMainWindowOpener([&host] { host.open(); });

        QQuickWindow *first = host.open();
        ASSERT_TRUE(first);
        ASSERT_TRUE(waitFor([&shell] { return shell.launchCount() == 1; }));
        first->close();
        ASSERT_TRUE(waitFor([&host] { return host.window() == nullptr; }));
        settle();

        EXPECT_FALSE(reopen.applicationShouldHandleReopen(false));
        ASSERT_TRUE(host.window());
        EXPECT_NE(host.window(), nullptr);
        EXPECT_TRUE(waitFor([&shell] { return shell.launchCount() == 2; }));
        EXPECT_EQ(capture.restores, 2);
    }
    AmbientPolicy::install(nullptr);
    LexoMotion::install(nullptr);
}

} // namespace
} // namespace lexo
