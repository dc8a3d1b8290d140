#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace lexo {

// The drills' unit of text: a character is a whole grapheme cluster (a letter with its combining
// marks, an emoji sequence), and words are separated by the space U+0020 only.
class TypingText final {
public:
    TypingText() = delete;

    [[nodiscard]] static QStringList characters(const QString &text);
    // Equal under canonical equivalence (a precomposed letter equals its decomposed spelling),
    // case-sensitive.
    [[nodiscard]] static bool sameCharacter(const QString &typed, const QString &expected);
    // The words of a text: split at U+0020, empty pieces dropped.
    [[nodiscard]] static QStringList words(const QString &text);
};

} // namespace lexo
