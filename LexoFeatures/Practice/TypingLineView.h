#pragma once

#include "LexoFeatures/Practice/PartialRepaint.h"
#include "LexoFeatures/Practice/TypingGlyphs.h"
#include "LexoFeatures/Practice/TypingLine.h"
#include "LexoFeatures/Practice/TypingLineLayout.h"

#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// One line of the typing stream in its character grid (see TypingLineLayout): the characters
// coloured by what happened at each, spaces as "␣", the speed above each timed word, the return
// glyph and, on the line being typed, the caret. Sized to the line. A new line repaints only what
// differs from the old one (the cells whose look changed, the caret's old and new place, the return
// glyph, the speed row); a new size, cell width or a line becoming or ceasing to be the current one
// repaints it whole.
class TypingLineView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A TypingLine (the lines model's "line" role).
    Q_PROPERTY(QVariant line READ lineValue WRITE setLineValue NOTIFY lineChanged)
    // The cell width; the measured one unless set.
    Q_PROPERTY(double charWidth READ charWidth WRITE setCharWidth NOTIFY charWidthChanged)

public:
    explicit TypingLineView(QQuickItem *parent = nullptr);

    [[nodiscard]] const TypingLine &line() const { return m_line; }
    void setLine(const TypingLine &line);
    [[nodiscard]] double charWidth() const { return m_charWidth; }
    void setCharWidth(double width);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lineChanged();
    void charWidthChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    [[nodiscard]] QVariant lineValue() const { return QVariant::fromValue(m_line); }
    void setLineValue(const QVariant &value);
    // Returns true when the size changed.
    bool updateSize();
    // The speed row: each timed word's speed and unit above its first cell.
    void paintSpeeds(QPainter *painter, const TypingLineLayout &layout);

    TypingLine m_line;
    double m_charWidth;
    PartialRepaint m_repaint;
    // The characters, speeds and units as laid out, one store per font.
    TypingGlyphs m_characterGlyphs;
    TypingGlyphs m_speedGlyphs;
    TypingGlyphs m_unitGlyphs;
};

} // namespace lexo
