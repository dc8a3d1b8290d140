#include "domain/settings/LexoSettingsKeys.h"

#include <QSet>

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(LexoSettingsKeys, EveryKeyIsSpelledExactlyAndUnique)
{
    namespace K = LexoSettingsKeys;
    const std::pair<const QString &, const char *> keys[] = {
        { K::audioAccent, "lexo.settings.audioAccent" },
        { K::audioGender, "lexo.settings.audioGender" },
        { K::audioSpeechRate, "lexo.settings.audioSpeechRate" },
        { K::autoSave, "lexo.settings.autoSave" },
        { K::captureLastUsedGroupID, "lexo.capture.lastUsedGroupID" },
        { K::chatBilingualLevel, "lexo.chat.bilingualLevel" },
        { K::autoPlayAfterTranslation, "lexo.settings.autoPlayAfterTranslation" },
        { K::aiConsent, "lexo.consent.ai.v1" },
        { K::onboardingCompleted, "lexo.onboarding.completed.v1" },
        { K::avatarId, "lexo.settings.avatarId" },
        { K::nickname, "lexo.settings.nickname" },
        { K::uiLanguage, "lexo.settings.uiLanguage" },
        { K::uiLanguageNative, "lexo.settings.uiLanguageNative" },
        { K::practiceLastGroupID, "lexo.practice.lastGroupID" },
        { K::practiceSpeakOnType, "lexo.practice.speakOnType" },
        { K::practiceRepeatCount, "lexo.practice.repeatCount" },
        { K::practiceArchivedIDs, "lexo.practice.archivedIDs" },
        { K::practiceWordOrder, "lexo.practice.wordOrder" },
        { K::spellingEnterBehavior, "lexo.practice.spellingEnterBehavior" },
        { K::spellingSpeakOnAppear, "lexo.practice.spellingSpeakOnAppear" },
        { K::spellingInfoLayout, "lexo.practice.spellingInfoLayout" },
        { K::practiceAmbientStyle, "lexo.practice.ambientStyle" },
        { K::practiceLastMode, "lexo.practice.lastMode" },
        { K::cardTagPrefs, "lexo.settings.cardTagPrefs" },
    };
    QSet<QString> seen;
    for (const auto &[key, spelled] : keys) {
        EXPECT_EQ(key, QLatin1String(spelled));
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 24);
}

TEST(LexoSettingsKeys, InboxGroupNameMatchesOnlyTheExactName)
{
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
