/*
 * Turns the stored accent and gender into voice ids. Nothing is kept between calls, so a changed
 * preference counts from the next one; both languages read the same gender key, while the accent
 * bears on English alone.
 */
#include "LexoServices/audio/ListeningVoices.h"

#include "LexoPlatform/UserDefaults.h"
#include "domain/settings/Gender.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/settings/VoiceCatalog.h"
#include "domain/settings/VoiceSeries.h"
#include "domain/word/Accent.h"

namespace lexo {

QString ListeningVoices::englishVoiceId(const UserDefaults &defaults)
{
    const Accent accent = accentFromRawValueOrDefault(defaults.string(LexoSettingsKeys::audioAccent));
    const Gender gender = genderFromRawValueOrDefault(defaults.string(LexoSettingsKeys::audioGender));
    return VoiceCatalog::voiceId(accent, VoiceSeries::neural2, gender);
}

QString ListeningVoices::chineseVoiceId(const UserDefaults &defaults)
{
    return VoiceCatalog::chineseVoiceId(genderFromRawValueOrDefault(defaults.string(LexoSettingsKeys::audioGender)));
}

} // namespace lexo
