/*
 * Looks up the floating translator's texts by key in their own bundle, passing the first supported
 * language to each lookup.
 */
#include "LexoFeatures/FloatingTranslator/FloatingTranslatorTexts.h"

#include "domain/text/L10n.h"
#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

namespace lexo {

FloatingTranslatorTexts::FloatingTranslatorTexts(QObject *parent)
    : QObject(parent)
{
}

const L10nBundle &FloatingTranslatorTexts::bundle()
{
    // Built on the first call, then shared by all instances until the program exits.
    static const L10nBundle texts(QStringLiteral(":/lexo/features/floatingtranslator/l10n"));
    return texts;
}

QString FloatingTranslatorTexts::string(const QString &key)
{
    return L10n::string(key, bundle(), LocaleState::supportedLanguages.first());
}

} // namespace lexo
