#pragma once

#include <QString>

namespace lexo {

// Cleans user text before it is translated: typographic quotes and dashes become ASCII, the
// ellipsis three full stops, invisible spaces real spaces, other invisible control and format
// characters go, and white space collapses to single spaces with none at either end.
class TextNormalizer {
public:
    TextNormalizer() = delete;

    [[nodiscard]] static QString normalize(const QString &text);
};

} // namespace lexo
