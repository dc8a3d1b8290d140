#pragma once

#include "LexoFeatures/Practice/typing/TypingEngine.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace lexo {

// Where the parts of one typing line go and how each is coloured, in a grid of `charWidth` cells:
// a column per word (the word and the space after it, the last word to the end of the line) with
// its speed label above the characters, the return glyph in two cells after the last column, and
// the caret 6 pixels under the baseline of the character it marks, on the line being typed.
struct TypingLineLayout {
    struct Column {
        qsizetype word = 0;
        qsizetype start = 0;
        qsizetype end = 0;
        double x = 0;
        double width = 0;

        friend bool operator==(const Column &, const Column &) = default;
    };

    // A cell's glyph colour and, where it has one, its background (both with their opacity).
    struct CellStyle {
        QColor foreground;
        std::optional<QColor> background;

        friend bool operator==(const CellStyle &, const CellStyle &) = default;
    };

    QList<Column> columns;
    // The characters' top edge and baseline.
    double textTop = 0;
    double baseline = 0;
    QRectF returnGlyph;
    std::optional<QRectF> caret;
    double width = 0;
    double height = 0;

    // `ascent` and `lineHeight` are the character font's.
    [[nodiscard]] static TypingLineLayout make(
        const TypingEngine &engine, bool active, double charWidth, double ascent, double lineHeight);

    [[nodiscard]] static CellStyle cellStyle(const TypingEngine &engine, qsizetype index, bool active);
    [[nodiscard]] static QColor returnGlyphColor(bool complete, bool active);
    [[nodiscard]] static QColor speedColor(qint64 wordsPerMinute);
    [[nodiscard]] static QColor unitColor();
    // What a target character shows: a space as "␣".
    [[nodiscard]] static QString shownCharacter(const QString &character);
};

} // namespace lexo
