#pragma once

#include "LexoCards/LexoStressSpec.h"

#include <QList>
#include <QString>

namespace lexo {

// The headword's text rules: its style shrinks as the text grows, and a stress list colours it word
// by word.
class CardHero {
public:
    CardHero() = delete;

    // The text style the headword is drawn in, with the numbers the view applies.
    struct Style {
        QString name; // "display", "title1" or "title2"
        int size = 0;
        int lineHeight = 0;
        double tracking = 0;

        friend bool operator==(const Style &, const Style &) = default;
    };

    // One word of the stressed headword; `text` holds its leading space.
    struct Run {
        QString text;
        bool stressed = false;

        friend bool operator==(const Run &, const Run &) = default;
    };

    // User-perceived characters (grapheme clusters), not code units.
    [[nodiscard]] static qsizetype characterCount(const QString &text);
    // 0 to 12 characters: display; 13 to 25: title1; more: title2. Always measured on the text, also
    // when a stress list is drawn instead.
    [[nodiscard]] static Style style(const QString &text);
    // The words of `stress` separated by single spaces.
    [[nodiscard]] static QList<Run> stressedText(const QList<LexoStressSpec> &stress);
    // The runs as rich text, every word escaped: stressed words in `strongColor`, the others in
    // `softColor` (hex strings).
    [[nodiscard]] static QString stressedHtml(
        const QList<LexoStressSpec> &stress, const QString &strongColor, const QString &softColor);
    // The headword as rich text, escaped, in the view's own colour.
    [[nodiscard]] static QString plainHtml(const QString &text);
};

} // namespace lexo
