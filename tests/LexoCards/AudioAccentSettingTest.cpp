#include "LexoCards/AudioAccentSetting.h"

#include <QQmlEngine>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace lexo {
namespace {

TEST(AudioAccentSetting, FollowsTheStoredValueWithTheDefaultForNone)
{
    AudioAccentSetting setting;
    AudioAccentSetting::install(&setting);
    {
        QQmlEngine engine;
        EXPECT_EQ(AudioAccentSetting::create(&engine, &engine), &setting);
    }
    int changes = 0;
    QObject::connect(&setting, &AudioAccentSetting::rawChanged, [&changes] { ++changes; });
    EXPECT_EQ(setting.raw(), u"en-US"_s);
    setting.setRaw(u"en-GB"_s);
    setting.setRaw(u"en-GB"_s);
    EXPECT_EQ(setting.raw(), u"en-GB"_s);
    setting.setRaw(std::nullopt);
    EXPECT_EQ(setting.raw(), u"en-US"_s);
    setting.setRaw(u"fr"_s); // stored as it is; the label reads an unknown accent as en-US
    EXPECT_EQ(setting.raw(), u"fr"_s);
    EXPECT_EQ(changes, 3);
    AudioAccentSetting::install(nullptr);
}

} // namespace
} // namespace lexo
