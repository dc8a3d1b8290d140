#include "Lexo/AppWindowHarness.h"

#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellWindowController.h"

#include "domain/settings/LexoSettingsKeys.h"

#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

// The whole window on the settings section: the root page from the settings feature, and its pages
// pushed and closed through the router.
class SettingsSectionScreenTest : public ::testing::Test, public AppWindowHarness {
protected:
    SettingsSectionScreenTest()
    {
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
    }

    [[nodiscard]] QQuickItem *item(const QString &name) const { return loader.find<QQuickItem>(name); }
    [[nodiscard]] bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
};

TEST_F(SettingsSectionScreenTest, TheSettingsSectionShowsItsRootPageAndOpensAndClosesItsPages)
{
    makeRoot(LexoRegion::intl);
    root->start();
    root->router().setSelectedSidebar(AppSidebar::settings);
    auto *window
        = qobject_cast<QQuickWindow *>(loader.load(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/AppShell.qml")),
            { { QStringLiteral("shell"), QVariant::fromValue(&root->shell()) } }));
    ASSERT_TRUE(window);
    window->requestActivate();
    ASSERT_TRUE(waitFor([window] { return window->isExposed(); }));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("settingsRootView")); }, 10000));
    settle();
    loader.capture(QStringLiteral("root"));

    for (const char *route : { "pronunciation", "aiConsent", "about" }) {
        SCOPED_TRACE(route);
        const QString page = QString::fromLatin1(route) + QStringLiteral("SettingsView");
        root->router().openSettingsPage(QString::fromLatin1(route));
        ASSERT_TRUE(waitFor([&] { return shows(page); }));
        EXPECT_FALSE(shows(QStringLiteral("settingsRootView")));
        settle();
        loader.capture(QString::fromLatin1(route));
        loader.click(item(QStringLiteral("pageBackButton")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("settingsRootView")); }));
        EXPECT_TRUE(root->router().settingsPathNames().isEmpty());
    }
}

} // namespace
} // namespace lexo
