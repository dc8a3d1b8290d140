/*
 * Derives the layout row from the stored layout text, decoding that text anew in each getter, so
 * the text is the only state. A new text raises one signal that all the properties share. Choosing
 * a chip only returns a new text; this object's own text changes when the caller sets it.
 */
#include "LexoFeatures/Practice/spelling/SpellingSettingsPanelFormat.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoConfigSet.h"

#include <QVariantMap>

namespace lexo {

SpellingSettingsPanelFormat::SpellingSettingsPanelFormat(QObject *parent)
    : QObject(parent)
{
}

void SpellingSettingsPanelFormat::setInfoLayoutJSON(const QString &json)
{
    if (json == m_json)
        return;
    m_json = json;
    Q_EMIT changed();
}

QString SpellingSettingsPanelFormat::displayName(const SpellingInfoConfig &config)
{
    // An empty custom name counts as none, so the chip is not left without a label.
    if (config.customName && !config.customName->isEmpty())
        return *config.customName;
    if (!config.seed)
        return LexoTexts::string(QStringLiteral("spellingInfo.unnamedLoadout"));
    // Past the check above a seed is present; one that is not `hint` takes the full preset's
    // texts, here and in description().
    return LexoTexts::string(config.seed == SpellingInfoLayout::Preset::hint
            ? QStringLiteral("spellingInfo.preset.hint")
            : QStringLiteral("spellingInfo.preset.full"));
}

QString SpellingSettingsPanelFormat::description(const SpellingInfoConfig &config)
{
    if (!config.seed)
        return LexoTexts::string(QStringLiteral("spellingInfo.userLoadoutHelp"));
    return LexoTexts::string(config.seed == SpellingInfoLayout::Preset::hint
            ? QStringLiteral("spellingInfo.preset.hint.desc")
            : QStringLiteral("spellingInfo.preset.full.desc"));
}

QVariantList SpellingSettingsPanelFormat::layoutOptions() const
{
    QVariantList options;
    // The ids are written by the same uuidText() as in activeID(), so a chip's value can be
    // compared with the active id as text.
    for (const SpellingInfoConfig &config : SpellingInfoConfigSet::decoded(m_json).configs)
        options.append(QVariantMap { { QStringLiteral("value"), SpellingInfoConfig::uuidText(config.id) },
            { QStringLiteral("label"), displayName(config) }, { QStringLiteral("help"), description(config) } });
    return options;
}

QString SpellingSettingsPanelFormat::activeID() const
{
    return SpellingInfoConfig::uuidText(SpellingInfoConfigSet::decoded(m_json).activeID);
}

QString SpellingSettingsPanelFormat::layoutSubtitle() const
{
    return description(SpellingInfoConfigSet::decoded(m_json).activeConfig());
}

QString SpellingSettingsPanelFormat::chosen(const QString &id) const
{
    // The change is made on a decoded copy; m_json stays as it is.
    SpellingInfoConfigSet set = SpellingInfoConfigSet::decoded(m_json);
    set.setActive(QUuid(id));
    return set.encoded();
}

} // namespace lexo
