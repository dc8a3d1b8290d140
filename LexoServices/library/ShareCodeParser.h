#pragma once

#include <QChar>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace lexo {

// Finds the share reference in pasted text or an opened URL: a pass-phrase between "#" signs, the
// slug of a ".../share/<slug>" link, a bare pass-phrase, or a 16-character bare slug. Pure and
// re-entrant; lengths count user-perceived characters.
class ShareCodeParser {
public:
    ShareCodeParser() = delete;

    // Crockford's Base32 symbols: digits and upper-case letters without I, L, O and U.
    [[nodiscard]] static const QSet<QChar> &alphabet();
    // Look-alike letters folded after upper-casing: O → 0, I → 1, L → 1, U → V.
    [[nodiscard]] static const QHash<QChar, QChar> &ambiguityMap();

    // A normalised eight-character pass-phrase, a link's slug or a bare slug as it stands, or none.
    [[nodiscard]] static std::optional<QString> parse(const QString &text);
    // Upper-cased, white space and "-" dropped, look-alikes folded: eight alphabet characters or none.
    [[nodiscard]] static std::optional<QString> normalize(const QString &text);
};

} // namespace lexo
