#include "LexoCards/AudioAccentSetting.h"

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/TempFolder.h"

#include <QQmlEngine>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

TEST(AudioAccentSetting, QmlGetsTheInstalledObjectAndNeverOwnsIt)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    AudioAccentSetting setting(defaults);
    SingletonInstallation<AudioAccentSetting> settingInstalled { setting };
    {
        QQmlEngine engine;
        EXPECT_EQ(AudioAccentSetting::create(&engine, &engine), &setting);
        EXPECT_EQ(QQmlEngine::objectOwnership(&setting), QQmlEngine::CppOwnership);
    }
}

// A settings pull writes the key through the same store: the setting follows it, other keys leave
// it alone, an unknown accent is kept as it is (the label reads it as en-US) and none is "en-US".
TEST(AudioAccentSetting, FollowsWritesToTheStore)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    defaults.setValue(LexoSettingsKeys::audioAccent, u"en-AU"_s);
    AudioAccentSetting setting(defaults);
    EXPECT_EQ(setting.raw(), u"en-AU"_s); // read at once, not at the next change

    int changes = 0;
    QObject::connect(&setting, &AudioAccentSetting::rawChanged, [&changes] { ++changes; });
    defaults.setValue(LexoSettingsKeys::audioAccent, u"en-GB"_s);
    EXPECT_EQ(setting.raw(), u"en-GB"_s);
    defaults.setValue(u"lexo.settings.other"_s, u"en-IN"_s);
    EXPECT_EQ(setting.raw(), u"en-GB"_s);
    defaults.setValue(LexoSettingsKeys::audioAccent, u"fr"_s);
    EXPECT_EQ(setting.raw(), u"fr"_s);
    defaults.removeValue(LexoSettingsKeys::audioAccent);
    EXPECT_EQ(setting.raw(), u"en-US"_s);
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace lexo
