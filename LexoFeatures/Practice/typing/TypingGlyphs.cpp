/*
 * Lays each text out once and replays its glyph runs at any baseline; the cache is keyed by text
 * alone, so a font change must empty it.
 */
#include "LexoFeatures/Practice/typing/TypingGlyphs.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace lexo {

void TypingGlyphs::draw(QPainter *painter, const QFont &font, const QPointF &baseline, const QString &text)
{
    if (font != m_font) {
        m_font = font;
        m_laid.clear();
    }
    auto laid = m_laid.constFind(text);
    if (laid == m_laid.cend())
        laid = m_laid.insert(text, layOut(font, text));
    // Runs are placed from the line's top: a baseline at 30 with ascent 12 draws from 18.
    const QPointF top(baseline.x(), baseline.y() - laid->ascent);
    for (const QGlyphRun &run : laid->runs)
        painter->drawGlyphRun(top, run);
}

TypingGlyphs::Laid TypingGlyphs::layOut(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // The empty result is cached too and draws nothing.
    if (!line.isValid())
        return {};
    return Laid { layout.glyphRuns(), line.ascent() };
}

} // namespace lexo
