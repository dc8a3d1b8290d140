#include "LexoPlatform/SettingsUserDefaults.h"

#include "support/TempFolder.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(SettingsUserDefaults, ValuesSurviveAReopenAndReadBackTyped)
{
    test::TempSettings temp;
    {
        SettingsUserDefaults defaults(temp.settings());
        defaults.setValue(QStringLiteral("lexo.consent.ai.v1"), true);
        defaults.setValue(QStringLiteral("lexo.macInstallID.v1"), QStringLiteral("ABC"));
        defaults.setValue(QStringLiteral("lexo.count"), 3);
        defaults.setValue(QStringLiteral("lexo.gone"), QStringLiteral("x"));
        defaults.removeValue(QStringLiteral("lexo.gone"));
    }
    const auto reopened = temp.reopen();
    SettingsUserDefaults defaults(*reopened);
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("lexo.consent.ai.v1")));
    EXPECT_EQ(defaults.string(QStringLiteral("lexo.macInstallID.v1")), QStringLiteral("ABC"));
    EXPECT_EQ(defaults.string(QStringLiteral("lexo.count")), QStringLiteral("3"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("lexo.gone")));
    EXPECT_EQ(defaults.string(QStringLiteral("lexo.gone")), std::nullopt);
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("lexo.missing")));
}

TEST(SettingsUserDefaults, BooleanReadingOfStoredText)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    const std::pair<QVariant, bool> cases[] = {
        { QStringLiteral("true"), true },
        { QStringLiteral("YES"), true },
        { QStringLiteral("1"), true },
        { QStringLiteral("false"), false },
        { QStringLiteral("0"), false },
        { QStringLiteral("no"), false },
        { QStringLiteral(""), false },
        { 0, false },
        { 2, true },
        { false, false },
    };
    for (const auto &[stored, expected] : cases) {
        defaults.setValue(QStringLiteral("k"), stored);
        EXPECT_EQ(defaults.boolValue(QStringLiteral("k")), expected) << stored.toString().toStdString();
    }
}

} // namespace
} // namespace lexo
