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
    // The text of a one-line field: each run of white space that holds a line break becomes one
    // space, as `normalize` makes it; the rest stays as it was typed.
    [[nodiscard]] static QString joinLines(const QString &text);
    // The ASCII form of a typographic quote or dash (U+2018/9, U+201C/D, U+2013/4); 0 for any other
    // character. Callers apply it to whole characters only (no combining mark following).
    [[nodiscard]] static char16_t plainForm(char16_t character);
};

} // namespace lexo
