/*
 * Looks up texts in one shared bundle, in the first supported language, through static functions
 * that the QML-facing methods forward to.
 */
#include "LexoFeatures/Capture/CaptureTexts.h"

#include "domain/text/L10n.h"
#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

namespace lexo {

CaptureTexts::CaptureTexts(QObject *parent)
    : QObject(parent)
{
}

const L10nBundle &CaptureTexts::bundle()
{
    // Built once, on the first call, and kept until exit, so the returned reference stays valid
    // between calls.
    static const L10nBundle texts(QStringLiteral(":/lexo/features/capture/l10n"));
    return texts;
}

QString CaptureTexts::string(const QString &key)
{
    return L10n::string(key, bundle(), LocaleState::supportedLanguages.first());
}

QString CaptureTexts::formatted(const QString &key, const QStringList &arguments)
{
    return L10n::format(key, bundle(), LocaleState::supportedLanguages.first(), arguments);
}

} // namespace lexo
