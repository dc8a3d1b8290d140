/*
 * Computes the geometry and colours of one typing line from its engine, without painting or
 * storing anything. make() multiplies character indexes by a fixed cell width, so horizontal
 * places follow from an index alone, and stacks the label row and the text downwards from zero.
 * The colour functions work from the state passed in, so a caller can compare a cell's look before
 * and after a change.
 */
#include "LexoFeatures/Practice/typing/TypingLineLayout.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/typing/TypingMetrics.h"
#include "LexoFeatures/Practice/typing/TypingStream.h"

#include <algorithm>

namespace lexo {

namespace {

constexpr double kCaretDrop = 6;
constexpr double kCaretHeight = 2;
constexpr qint64 kFastWordsPerMinute = 61;

QColor typingLineFaded(QColor color, double opacity)
{
    // Scales the alpha the colour already has: 0.5 faded by 0.4 ends at 0.2.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

TypingLineLayout TypingLineLayout::make(
    const TypingEngine &engine, bool active, double charWidth, double ascent, double lineHeight)
{
    TypingLineLayout layout;
    const qsizetype count = engine.target.size();
    const QList<TypingStream::WordRange> words = TypingStream::wordRanges(engine.target.join(QString()));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const qsizetype start = words[i].start;
        // A column takes in the space after its word, and min() keeps it inside the line. Words at
        // 0 and 3, both of length 2, in a 5-cell line give columns 0 to 3 and 3 to 5.
        const qsizetype end = i + 1 < words.size() ? std::min(count, start + words[i].length + 1) : count;
        layout.columns.append(Column { i, start, end, double(start) * charWidth, double(end - start) * charWidth });
    }
    layout.textTop = TypingMetrics::labelHeight + TypingMetrics::labelSpacing;
    layout.baseline = layout.textTop + ascent;
    layout.returnGlyph = QRectF(double(count) * charWidth, layout.textTop, 2 * charWidth, lineHeight);
    if (active && !engine.isComplete()) {
        // Inset by a pixel on either side: cursor 3 with 10-pixel cells gives x 31 and width 8.
        // max() keeps the caret visible in very narrow cells.
        layout.caret = QRectF(double(engine.cursor) * charWidth + 1, layout.baseline + kCaretDrop,
            std::max(charWidth - 2, 1.0), kCaretHeight);
    }
    layout.width = double(count + 2) * charWidth;
    layout.height = layout.textTop + lineHeight;
    return layout;
}

TypingLineLayout::CellStyle TypingLineLayout::cellStyle(const TypingEngine &engine, qsizetype index, bool active)
{
    using Status = TypingEngine::CharStatus;
    // An index without a status counts as pending.
    switch (engine.statuses.value(index, Status::pending)) {
    case Status::correct:
        // A corrected mistake keeps a faint danger tint behind the success colour.
        if (engine.everWrong.value(index))
            return { LexoColor::success(), typingLineFaded(LexoColor::danger(), 0.12) };
        return { LexoColor::success(), std::nullopt };
    case Status::wrong:
        return { LexoColor::onError(), LexoColor::danger() };
    case Status::pending:
        break;
    }
    if (active && index == engine.cursor)
        return { LexoColor::onSurface(), std::nullopt };
    const bool space = engine.target.value(index) == u" ";
    return { space ? typingLineFaded(LexoColor::mutedText(), 0.45) : LexoColor::mutedText(), std::nullopt };
}

QColor TypingLineLayout::returnGlyphColor(bool complete, bool active)
{
    if (!complete)
        return typingLineFaded(LexoColor::mutedText(), 0.3);
    return active ? LexoColor::primary() : typingLineFaded(LexoColor::success(), 0.4);
}

QColor TypingLineLayout::speedColor(qint64 wordsPerMinute)
{
    return wordsPerMinute < kFastWordsPerMinute ? LexoColor::onSurfaceVariant() : LexoColor::primary();
}

QColor TypingLineLayout::unitColor()
{
    return typingLineFaded(LexoColor::onSurfaceVariant(), 0.6);
}

QString TypingLineLayout::shownCharacter(const QString &character)
{
    return character == u" " ? QStringLiteral("\u2423") : character;
}

} // namespace lexo
