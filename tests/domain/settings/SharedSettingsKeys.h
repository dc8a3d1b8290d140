#pragma once

#include "domain/settings/LexoSettingsKeys.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace lexo::test {

// Every key of LexoSettingsKeys, by name, so tests check the values the program really uses; but
// "lexo.selectionPopup.enabled", stored in that older form before the area names were lower case.
inline QList<QString> sharedSettingsKeys()
{
    namespace K = LexoSettingsKeys;
    return { K::audioAccent, K::audioGender, K::audioSpeechRate, K::autoSave, K::captureLastUsedGroupID,
        K::chatBilingualLevel, K::autoPlayAfterTranslation, K::aiConsent, K::onboardingCompleted, K::avatarId,
        K::nickname, K::uiLanguage, K::uiLanguageNative, K::practiceLastGroupID, K::practiceSpeakOnType,
        K::practiceRepeatCount, K::practiceArchivedIDs, K::practiceWordOrder, K::spellingEnterBehavior,
        K::spellingSpeakOnAppear, K::spellingInfoLayout, K::practiceAmbientStyle, K::practiceLastMode, K::cardTagPrefs,
        K::libraryLastGroupID };
}

// "lexo." + area + "." + name, the name optionally versioned ("lexo.consent.ai.v1").
inline bool isLexoSettingsKey(const QString &key)
{
    static const QRegularExpression form(QStringLiteral(R"(^lexo\.[a-z]+\.[A-Za-z][A-Za-z0-9]*(\.v[0-9]+)?$)"));
    return form.match(key).hasMatch();
}

} // namespace lexo::test
