#include "Lexo/AppSurface.h"
#include "Lexo/AppWindowHarness.h"

#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ShellWindowController.h"

#include "LexoPlatform/AudioError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include "support/Settle.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

struct SettingsEdition {
    const char *name;
    LexoRegion region;
    // What the account area offers the session the launch makes.
    const char *signInLabel;
};

// The whole window on the settings section of each edition: the root page from the settings
// feature, and its pages pushed and closed through the router.
class SettingsSectionScreenTest : public ::testing::TestWithParam<SettingsEdition>, public AppWindowHarness {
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
    // The edition's root started on the settings section, its window showing the root page.
    void openSettings()
    {
        makeRoot(GetParam().region);
        root->start();
        AppSurface(*root).router().setSelectedSidebar(AppSidebar::settings);
        window = openWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("settingsRootView")); }, 10000));
    }

    // On the pronunciation page, a tap on a voice whose sample cannot sound: the page says why.
    void sampleAVoiceForNothing()
    {
        ASSERT_TRUE(
            waitFor([&] { return AppSurface(*root).account() && AppSurface(*root).account()->hasSession(); }, 10000))
            << "the launch's session speaks with the backend's voice";
        AppSurface(*root).router().openSettingsPage(AppRouter::SettingsPage(SettingsRoute::pronunciation));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("pronunciationSettingsView")); }));
        settle();

        const QString notice = AudioError::noOutputDevice().userMessage();
        ASSERT_EQ(notice, QStringLiteral("没有可用的音频输出设备"));
        loader.click(item(QStringLiteral("voiceRow:female")));
        ASSERT_TRUE(waitFor([&] { return !visibleTextsContaining(window->contentItem(), notice).isEmpty(); }, 10000))
            << "the page says nothing";
        EXPECT_TRUE(shows(QStringLiteral("pronunciationSettingsView")));
        settle();
    }

    QQuickWindow *window = nullptr;
};

TEST_P(SettingsSectionScreenTest, TheSettingsSectionShowsItsRootPageAndOpensAndClosesItsPages)
{
    ASSERT_NO_FATAL_FAILURE(openSettings());
    const QString signInLabel = QString::fromUtf8(GetParam().signInLabel);
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *button = item(QStringLiteral("settingsSignInButton"));
        return button && button->isVisible() && button->property("label").toString() == signInLabel;
    })) << "the launch's session is offered the edition's sign-in";
    settle();
    loader.capture(QStringLiteral("root"));
    QQuickItem *scroll = item(QStringLiteral("settingsScroll"));
    const qreal top = scroll->property("contentY").toReal();
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    settle();
    loader.capture(QStringLiteral("root, scrolled"));
    scroll->setProperty("contentY", top);
    settle();
    loader.capture(QStringLiteral("root again"));

    for (const SettingsRoute route : { SettingsRoute::pronunciation, SettingsRoute::aiConsent, SettingsRoute::about }) {
        SCOPED_TRACE(rawValue(route).toStdString());
        const QString page = rawValue(route) + QStringLiteral("SettingsView");
        AppSurface(*root).router().openSettingsPage(AppRouter::SettingsPage(route));
        ASSERT_TRUE(waitFor([&] { return shows(page); }));
        EXPECT_FALSE(shows(QStringLiteral("settingsRootView")));
        settle();
        loader.capture(rawValue(route));
        loader.click(item(QStringLiteral("pageBackButton")));
        ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("settingsRootView")); }));
        EXPECT_TRUE(AppSurface(*root).router().settingsPath().isEmpty());
    }
}

// On a machine without a sound device, a tap on a voice plays its sample for nothing: the
// pronunciation page says so, as the library and the drills do.
TEST_P(SettingsSectionScreenTest, AVoiceSampleWithoutASoundDeviceSaysSoOnThePronunciationPage)
{
    speechWithoutDevice = true;
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(sampleAVoiceForNothing());
    loader.capture(QStringLiteral("noSoundDevice"));
}

// A word that stayed silent on another screen first, which told the user there, leaves the
// pronunciation page's own notice to come with its first silent sample.
TEST_P(SettingsSectionScreenTest, AVoiceSampleWithoutASoundDeviceSaysSoAfterAnotherScreenSaidItFirst)
{
    speechWithoutDevice = true;
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.library"), AppSidebar::library));
    const QString notice = AudioError::noOutputDevice().userMessage();
    ASSERT_TRUE(
        waitFor([&] { return AppSurface(*root).account() && AppSurface(*root).account()->hasSession(); }, 10000));
    // A word card's pronunciation, as its pill plays it.
    devices.platform.playback().speak(QStringLiteral("apple"));
    ASSERT_TRUE(waitFor([&] { return !visibleTextsContaining(window->contentItem(), notice).isEmpty(); }, 10000))
        << "the library says nothing";
    ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("sidebarRow.settings"), AppSidebar::settings));
    ASSERT_NO_FATAL_FAILURE(sampleAVoiceForNothing());
}

const SettingsEdition kSettingsEditions[] = {
    { "global", LexoRegion::intl, "注册 / 登录" },
    { "china", LexoRegion::cn, "手机号登录" },
};

INSTANTIATE_TEST_SUITE_P(Editions, SettingsSectionScreenTest, ::testing::ValuesIn(kSettingsEditions),
    [](const ::testing::TestParamInfo<SettingsEdition> &info) { return std::string(info.param.name); });

} // namespace
} // namespace lexo
