/*
 * Checks the settings keys as a group and one by one: the list from sharedSettingsKeys() must hold
 * no duplicates, and each entry must pass isLexoSettingsKey(). A separate table tests that pattern
 * on its own, so a rule that accepts too much can't hide a badly named key. The last test pins the
 * inbox group name.
 */
#include "domain/settings/LexoSettingsKeys.h"

#include "domain/settings/SharedSettingsKeys.h"

#include <QSet>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(LexoSettingsKeys, KeysAreUniqueAndNamedLexoAreaName)
{
    const QList<QString> keys = test::sharedSettingsKeys();
    // A set drops duplicates, so it comes out smaller than the list when two constants hold the
    // same text.
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size()) << "two names share one key";
    for (const QString &key : keys)
        EXPECT_TRUE(test::isLexoSettingsKey(key)) << key.toStdString();
}

TEST(LexoSettingsKeys, TheNamingRuleTellsWellFormedKeysFromOthers)
{
    const std::pair<const char *, bool> rows[] = {
        { "lexo.settings.audioAccent", true },
        { "lexo.consent.ai.v1", true },
        { "lexo.onboarding.completed.v1", true },
        { "settings.audioAccent", false },
        { "lexo.audioAccent", false },
        { "lexo.Settings.audioAccent", false },
        { "lexo.settings.audio accent", false },
        { "lexo.settings.", false },
    };
    for (const auto &[key, wellFormed] : rows)
        EXPECT_EQ(test::isLexoSettingsKey(QString::fromLatin1(key)), wellFormed) << key;
}

TEST(LexoSettingsKeys, InboxGroupNameMatchesOnlyTheExactName)
{
    // The match neither trims nor accepts a prefix: a trailing space or a missing last character
    // is enough to fail.
    const std::pair<std::optional<QString>, bool> rows[] = {
        { std::nullopt, false },
        { QString(), false },
        { QStringLiteral("收集箱 "), false },
        { QStringLiteral("收集"), false },
        { QStringLiteral("收集箱"), true },
    };
    for (const auto &[name, expected] : rows)
        EXPECT_EQ(isInboxGroupName(name), expected) << name.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(inboxGroupName, QStringLiteral("收集箱"));
}

} // namespace
} // namespace lexo
