#include "LexoFeatures/Practice/spelling/SpellingSettings.h"

#include "LexoFeatures/Practice/drills/PracticeWordOrder.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoPlatform/UserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

namespace lexo {

SpellingSettings::SpellingSettings(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

QString SpellingSettings::infoLayoutJSON() const
{
    return m_defaults.string(LexoSettingsKeys::spellingInfoLayout).value_or(QString());
}

void SpellingSettings::setInfoLayoutJSON(const QString &json)
{
    m_defaults.setValue(LexoSettingsKeys::spellingInfoLayout, json);
}

SpellingInfoConfigSet SpellingSettings::configSet() const
{
    return SpellingInfoConfigSet::decoded(infoLayoutJSON());
}

QString SpellingSettings::enterBehavior() const
{
    return m_defaults.string(LexoSettingsKeys::spellingEnterBehavior)
        .value_or(rawValue(SpellingViewModel::EnterBehavior::next));
}

void SpellingSettings::setEnterBehavior(const QString &behavior)
{
    m_defaults.setValue(LexoSettingsKeys::spellingEnterBehavior, behavior);
}

bool SpellingSettings::repeatsOnCorrect() const
{
    return m_defaults.string(LexoSettingsKeys::spellingEnterBehavior)
        == rawValue(SpellingViewModel::EnterBehavior::repeatWord);
}

bool SpellingSettings::speaksOnAppear() const
{
    return !m_defaults.contains(LexoSettingsKeys::spellingSpeakOnAppear)
        || m_defaults.boolValue(LexoSettingsKeys::spellingSpeakOnAppear);
}

void SpellingSettings::setSpeakOnAppear(bool speak)
{
    m_defaults.setValue(LexoSettingsKeys::spellingSpeakOnAppear, speak);
}

bool SpellingSettings::randomOrder() const
{
    return m_defaults.string(LexoSettingsKeys::practiceWordOrder) == rawValue(PracticeWordOrder::random);
}

} // namespace lexo
