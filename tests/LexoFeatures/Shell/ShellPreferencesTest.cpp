/*
 * Checks that the preferences read through to their sources: the ambient style comes from the user
 * defaults and the language from the locale state, and a change in either is passed on as a
 * signal. A stored style that is not exactly one of the three known ones is shown as rain.
 */
#include "LexoFeatures/Shell/ShellPreferences.h"
#include "LexoPlatform/LocaleDefaults.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/text/LocaleState.h"
#include "support/TempFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;

class ShellPreferencesTest : public ::testing::Test {
protected:
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    // The fixed answer zh-CN replaces the machine's own languages, and zh and en are the ones on
    // offer, so the language starts as zh wherever the test runs.
    LocaleState locale { localeDefaultsIn(defaults), [] { return QStringList { QStringLiteral("zh-CN") }; },
        { QStringLiteral("zh"), QStringLiteral("en") } };
    ShellPreferences preferences { defaults, locale };
};

TEST_F(ShellPreferencesTest, TheAmbientStyleIsOneOfThreeAndNotifiesWhenWritten)
{
    EXPECT_EQ(preferences.ambientStyle(), u"rain") << "nothing stored";
    QSignalSpy changed(&preferences, &ShellPreferences::ambientStyleChanged);
    const struct {
        const char *stored;
        const char *shown;
    } cases[] = { { "solid", "solid" }, { "breath", "breath" }, { "rain", "rain" }, { "aurora", "rain" },
        { "", "rain" }, { "Solid", "rain" } };
    int writes = 0;
    for (const auto &c : cases) {
        defaults.setValue(LexoSettingsKeys::practiceAmbientStyle, QString::fromLatin1(c.stored));
        ++writes;
        EXPECT_EQ(preferences.ambientStyle(), QString::fromLatin1(c.shown)) << c.stored;
    }
    // One signal for each of the six writes, even where the shown style stays rain, as from aurora
    // to the empty string.
    EXPECT_EQ(changed.count(), writes);
}

TEST_F(ShellPreferencesTest, TheLanguageFollowsTheLocaleAndChineseIsNamedAsAScript)
{
    EXPECT_EQ(preferences.language(), u"zh");
    EXPECT_EQ(preferences.localeName(), u"zh-Hans");
    QSignalSpy changed(&preferences, &ShellPreferences::languageChanged);
    locale.setUILanguage(QStringLiteral("en"), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(preferences.language(), u"en");
    EXPECT_EQ(preferences.localeName(), u"en");
}

} // namespace
} // namespace lexo
