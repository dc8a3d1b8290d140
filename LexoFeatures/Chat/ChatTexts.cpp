/*
 * Looks up chat texts in one resource bundle, which is built on the first call and then shared,
 * using the first supported language whatever the locale.
 */
#include "LexoFeatures/Chat/ChatTexts.h"

#include "domain/text/L10n.h"
#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

namespace lexo {

ChatTexts::ChatTexts(QObject *parent)
    : QObject(parent)
{
}

const L10nBundle &ChatTexts::bundle()
{
    static const L10nBundle texts(QStringLiteral(":/lexo/features/chat/l10n"));
    return texts;
}

QString ChatTexts::string(const QString &key)
{
    return L10n::string(key, bundle(), LocaleState::supportedLanguages.first());
}

} // namespace lexo
