/*
 * Gathers the view's properties into one input, has TypingStreamLayout compute the whole layout
 * afresh and announces it with a single signal. Row styling is worked out per call and neither
 * reads nor changes the stored layout.
 */
#include "LexoFeatures/Practice/typing/TypingStreamGeometry.h"

namespace lexo {

void TypingStreamGeometry::relayout()
{
    TypingStreamLayout::Input input;
    input.width = m_width;
    input.height = m_height;
    input.hInset = m_hInset;
    input.charWidth = m_charWidth;
    input.rowHeight = m_rowHeight;
    input.lineCount = m_lineCount;
    input.currentLine = m_currentLine;
    input.holdsLineHigh = m_holdsLineHigh;
    bool isNumber = false;
    const double offset = m_renderedOffset.toDouble(&isNumber);
    // A null or non-numeric value leaves the input's offset empty, and the layout then shows its
    // own target offset.
    if (isNumber && !m_renderedOffset.isNull())
        input.renderedOffset = offset;
    m_layout = TypingStreamLayout::make(input);
    Q_EMIT changed();
}

QVariantMap TypingStreamGeometry::rowStyle(int chunk, int currentChunk, int hoveredChunk, bool blurs) const
{
    const TypingStreamLayout::RowStyle style = TypingStreamLayout::rowStyle(
        chunk, currentChunk, hoveredChunk >= 0 ? std::optional<qsizetype>(hoveredChunk) : std::nullopt, blurs);
    return { { QStringLiteral("blurRadius"), style.blurRadius }, { QStringLiteral("opacity"), style.opacity } };
}

} // namespace lexo
