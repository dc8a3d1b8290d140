/*
 * Decides which UI language is in force and announces changes. The choice is resolved once at
 * construction and again on each setUILanguage call, from the explicit code, the native language,
 * the system's list and the supported codes, in that order of preference. The first two are kept
 * in the defaults under the shared settings keys.
 */
#include "domain/text/LocaleState.h"

#include "domain/settings/LexoSettingsKeys.h"

#include <QLocale>
#include <QRegularExpression>

namespace lexo {

LocaleState::LocaleState(Defaults defaults, SystemLocales systemLocales, QStringList supported, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
    , m_systemLocales(std::move(systemLocales))
    , m_supported(std::move(supported))
{
    m_language = resolveLanguage(m_defaults.string(LexoSettingsKeys::uiLanguage),
        m_defaults.string(LexoSettingsKeys::uiLanguageNative), m_systemLocales(), m_supported);
}

void LocaleState::setUILanguage(const std::optional<QString> &explicitCode, std::optional<QString> native)
{
    // An omitted native language means "keep the stored one", whereas an omitted explicit code
    // removes the stored choice.
    if (!native)
        native = m_defaults.string(LexoSettingsKeys::uiLanguageNative);
    if (explicitCode)
        m_defaults.setString(LexoSettingsKeys::uiLanguage, *explicitCode);
    else
        m_defaults.remove(LexoSettingsKeys::uiLanguage);
    if (native)
        m_defaults.setString(LexoSettingsKeys::uiLanguageNative, *native);

    // The system list is asked for anew on every call, so a change there can alter the result too.
    const QString resolved = resolveLanguage(explicitCode, native, m_systemLocales(), m_supported);
    if (resolved == m_language)
        return;
    // The defaults and the member are both updated before the signal, so its receivers read the
    // new language.
    m_language = resolved;
    Q_EMIT languageChanged();
}

QString LocaleState::resolveLanguage(const std::optional<QString> &explicitCode, const std::optional<QString> &native,
    const QStringList &preferred, const QStringList &supported)
{
    const auto usable = [&supported](const std::optional<QString> &code) -> std::optional<QString> {
        if (!code || code->isEmpty())
            return std::nullopt;
        QString normalized = normalizeLanguageCode(*code);
        // The code is compared in its normalized form, so the supported list must hold lower-case
        // codes without a region, such as "en".
        if (!supported.contains(normalized))
            return std::nullopt;
        return normalized;
    };
    if (std::optional<QString> code = usable(explicitCode))
        return *code;
    if (std::optional<QString> code = usable(native))
        return *code;
    for (const QString &language : preferred) {
        if (std::optional<QString> code = usable(language))
            return *code;
    }
    // With nothing usable, the first supported code is returned as it stands, so the order of that
    // list matters.
    return supported.isEmpty() ? QStringLiteral("zh") : supported.first();
}

QString LocaleState::normalizeLanguageCode(const QString &code)
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    // Keeps the part before the first hyphen or underscore: "zh-Hant-TW" gives "zh" and "en_US"
    // gives "en".
    return code.toLower().section(separators, 0, 0);
}

QStringList LocaleState::systemPreferredLanguages()
{
    return QLocale::system().uiLanguages();
}

} // namespace lexo
