#pragma once

#include <QString>
#include <QStringList>

#include <type_traits>

namespace lexo {

class L10nBundle;
class LocaleState;

// Text lookup by dotted key ("capture.title") in a bundle's tables, in the UI language with
// simplified Chinese as the fall-back.
class L10n {
public:
    L10n() = delete;

    // In the state's current language. Views that bind to LocaleState::language re-read on change.
    [[nodiscard]] static QString string(const QString &key, const L10nBundle &bundle, const LocaleState &state);
    // The candidate tables in order, then the bundle's own table, then the key itself. Never fails.
    [[nodiscard]] static QString string(const QString &key, const L10nBundle &bundle, const QString &language);
    // A text with arguments: the looked-up text's Qt-style positional placeholders %1 … %99 are
    // replaced in one pass (an argument's own "%1" is never replaced again). A placeholder without an
    // argument is left out, so the rest stays readable; that is logged once per key.
    [[nodiscard]] static QString format(
        const QString &key, const L10nBundle &bundle, const LocaleState &state, const QStringList &args);
    [[nodiscard]] static QString format(
        const QString &key, const L10nBundle &bundle, const QString &language, const QStringList &args);
    template <typename... Args>
    requires(sizeof...(Args) > 0) [[nodiscard]] static QString
        format(const QString &key, const L10nBundle &bundle, const LocaleState &state, const Args &...args)
    {
        return format(key, bundle, state, QStringList { argText(args)... });
    }
    // The substitution alone; `key` names the text in the log line.
    [[nodiscard]] static QString substitute(const QString &pattern, const QStringList &args, const QString &key = {});

    // "zh" → zh-Hans, zh-hans, zh; "en-GB" → en-GB, en-gb, zh-Hans, zh-hans.
    [[nodiscard]] static QStringList lookupCandidates(const QString &language);

private:
    static QString argText(const QString &text) { return text; }
    template <typename T>
    requires std::is_arithmetic_v<T>
    static QString argText(T number) { return QString::number(number); }
};

} // namespace lexo
