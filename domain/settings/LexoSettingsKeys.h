#pragma once

#include <QString>

#include <optional>

namespace lexo {

// The user-defaults keys that more than one class reads or writes. A key with a single reader is
// declared beside it.
namespace LexoSettingsKeys {

inline const QString audioAccent = QStringLiteral("lexo.settings.audioAccent");
inline const QString audioGender = QStringLiteral("lexo.settings.audioGender");
inline const QString audioSpeechRate = QStringLiteral("lexo.settings.audioSpeechRate");
inline const QString autoSave = QStringLiteral("lexo.settings.autoSave");
inline const QString captureLastUsedGroupID = QStringLiteral("lexo.capture.lastUsedGroupID");
inline const QString chatBilingualLevel = QStringLiteral("lexo.chat.bilingualLevel");
inline const QString autoPlayAfterTranslation = QStringLiteral("lexo.settings.autoPlayAfterTranslation");
inline const QString aiConsent = QStringLiteral("lexo.consent.ai.v1");
inline const QString onboardingCompleted = QStringLiteral("lexo.onboarding.completed.v1");
inline const QString avatarId = QStringLiteral("lexo.settings.avatarId");
inline const QString nickname = QStringLiteral("lexo.settings.nickname");
inline const QString uiLanguage = QStringLiteral("lexo.settings.uiLanguage");
inline const QString uiLanguageNative = QStringLiteral("lexo.settings.uiLanguageNative");
inline const QString practiceLastGroupID = QStringLiteral("lexo.practice.lastGroupID");
inline const QString practiceSpeakOnType = QStringLiteral("lexo.practice.speakOnType");
inline const QString practiceRepeatCount = QStringLiteral("lexo.practice.repeatCount");
inline const QString practiceArchivedIDs = QStringLiteral("lexo.practice.archivedIDs");
inline const QString practiceWordOrder = QStringLiteral("lexo.practice.wordOrder");
inline const QString spellingEnterBehavior = QStringLiteral("lexo.practice.spellingEnterBehavior");
inline const QString spellingSpeakOnAppear = QStringLiteral("lexo.practice.spellingSpeakOnAppear");
inline const QString spellingInfoLayout = QStringLiteral("lexo.practice.spellingInfoLayout");
inline const QString practiceAmbientStyle = QStringLiteral("lexo.practice.ambientStyle");
inline const QString practiceLastMode = QStringLiteral("lexo.practice.lastMode");
inline const QString cardTagPrefs = QStringLiteral("lexo.settings.cardTagPrefs");
inline const QString libraryLastGroupID = QStringLiteral("lexo.library.lastGroupID");
inline const QString selectionPopupEnabled = QStringLiteral("lexo.selectionPopup.enabled");

} // namespace LexoSettingsKeys

// The library's system inbox group, where new captures land by default.
inline const QString inboxGroupName = QStringLiteral("收集箱");

// True only for a present name equal to the inbox group's (canonically equivalent forms count).
[[nodiscard]] bool isInboxGroupName(const std::optional<QString> &name);

} // namespace lexo
