/*
 * Looks up and formats the library's texts by handing each key to the shared L10n helpers together
 * with one resource bundle.
 */
#include "LexoFeatures/Library/LibraryTexts.h"

#include "domain/text/L10n.h"
#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

namespace lexo {

namespace {

const L10nBundle &libraryTextsBundle()
{
    // Built on the first lookup and kept, so later calls reuse it.
    static const L10nBundle bundle(QStringLiteral(":/lexo/features/library/l10n"));
    return bundle;
}

} // namespace

QString LibraryTexts::string(const QString &key)
{
    return L10n::string(key, libraryTextsBundle(), LocaleState::supportedLanguages.first());
}

QString LibraryTexts::format(const QString &key, const QStringList &arguments)
{
    return L10n::format(key, libraryTextsBundle(), LocaleState::supportedLanguages.first(), arguments);
}

} // namespace lexo
