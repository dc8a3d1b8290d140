/*
 * Turns view measurements into a line width, a scroll offset and a range of rows, and picks a
 * row's look from where its chunk stands relative to the one being typed. Both functions depend on
 * their arguments alone. The fade and the row range follow the offset on screen, not the target,
 * so they stay right while a scroll is still running.
 */
#include "LexoFeatures/Practice/typing/TypingStreamLayout.h"

#include <algorithm>
#include <cmath>

namespace lexo {

TypingStreamLayout TypingStreamLayout::make(const Input &input)
{
    TypingStreamLayout layout;
    // A width of 800 with insets of 40 and characters 9 wide gives 80 cells: 78 reported and a box
    // 720 wide. A character width of 0 gives no cells instead of a division by zero.
    const double cells = input.charWidth > 0 ? (input.width - 2 * input.hInset) / input.charWidth : 0;
    layout.fit = qsizetype(std::trunc(cells));
    layout.reported = std::max<qsizetype>(8, layout.fit - 2);
    layout.boxWidth = input.charWidth * double(std::max<qsizetype>(10, layout.fit));
    const double lineTop = double(input.currentLine) * input.rowHeight;
    layout.targetOffset = input.holdsLineHigh ? lineTop - highHold : std::max(0.0, lineTop - anchor * input.height);
    layout.shownOffset = input.renderedOffset.value_or(layout.targetOffset);
    layout.topFade = std::clamp(layout.shownOffset, 0.0, edgeFade);
    if (input.rowHeight > 0) {
        const double reach = 2 * input.rowHeight;
        layout.firstVisible = std::max<qsizetype>(0, qsizetype((layout.shownOffset - reach) / input.rowHeight));
        layout.lastVisible = std::min<qsizetype>(
            input.lineCount - 1, qsizetype((layout.shownOffset + input.height + reach) / input.rowHeight));
    }
    // An empty range, as with an unknown row height or an offset beyond the last row, falls back
    // to the current line, capped at the last one.
    if (layout.lastVisible < layout.firstVisible) {
        layout.firstVisible = layout.lastVisible = std::min(input.lineCount - 1, input.currentLine);
    }
    return layout;
}

TypingStreamLayout::RowStyle TypingStreamLayout::rowStyle(
    qsizetype chunk, qsizetype currentChunk, std::optional<qsizetype> hoveredChunk, bool blurs)
{
    RowStyle style;
    if (chunk == currentChunk || chunk == hoveredChunk)
        style = { 0, 1 };
    else if (chunk == currentChunk + 1)
        style = { 0, 0.82 };
    else if (chunk < currentChunk)
        style = { 1, 0.55 };
    else
        style = { 2.5, 0.42 };
    if (!blurs)
        style.blurRadius = 0;
    return style;
}

} // namespace lexo
