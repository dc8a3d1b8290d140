#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

class QPainter;

namespace lexo {

// The short texts a typing line draws (a cell's character, a word's speed, the return glyph), each
// laid out once in one font and kept as glyph runs. A keystroke repaints a few cells, and shaping a
// character anew for each (finding its font and glyph) costs more than drawing it.
class TypingGlyphs {
public:
    // Draws `text` in `font` with the left end of its baseline at `baseline`, as QPainter::drawText
    // does. A new font lets go of what was laid out in the old one.
    void draw(QPainter *painter, const QFont &font, const QPointF &baseline, const QString &text);

private:
    // A text as laid out: its glyph runs, placed with the top of its line at 0.
    struct Laid {
        QList<QGlyphRun> runs;
        double ascent = 0;
    };

    [[nodiscard]] static Laid layOut(const QFont &font, const QString &text);

    QFont m_font;
    QHash<QString, Laid> m_laid;
};

} // namespace lexo
