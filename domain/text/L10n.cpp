#include "domain/text/L10n.h"

#include "domain/text/L10nBundle.h"
#include "domain/text/LocaleState.h"

namespace lexo {

QString L10n::string(const QString &key, const L10nBundle &bundle, const LocaleState &state)
{
    return string(key, bundle, state.language());
}

QString L10n::string(const QString &key, const L10nBundle &bundle, const QString &language)
{
    for (const QString &folder : lookupCandidates(language)) {
        if (std::optional<QString> text = bundle.text(folder, key))
            return *std::move(text);
    }
    return bundle.ownText(key);
}

QStringList L10n::lookupCandidates(const QString &language)
{
    const QString simplified = QStringLiteral("zh-Hans");
    const QStringList base
        = language == QLatin1String("zh") ? QStringList { simplified, language } : QStringList { language, simplified };
    QStringList candidates;
    for (const QString &entry : base) {
        for (const QString &form : { entry, entry.toLower() }) {
            if (!candidates.contains(form))
                candidates.append(form);
        }
    }
    return candidates;
}

} // namespace lexo
