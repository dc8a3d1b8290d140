#pragma once

#include <QString>
#include <QStringList>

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
    // "zh" → zh-Hans, zh-hans, zh; "en-GB" → en-GB, en-gb, zh-Hans, zh-hans.
    [[nodiscard]] static QStringList lookupCandidates(const QString &language);
};

} // namespace lexo
