#pragma once

#include "LexoDesignSystem/graphics/PartialRepaint.h"
#include "LexoFeatures/Practice/typing/TypingGlyphs.h"
#include "LexoFeatures/Practice/typing/TypingLine.h"
#include "LexoFeatures/Practice/typing/TypingLineLayout.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class TypingLinesModel;

// One line of the typing stream in its character grid (see TypingLineLayout): the characters
// coloured by what happened at each, spaces as "␣", the speed above each timed word, the return
// glyph and, on the line being typed, the caret. Sized to the line. A new line repaints only what
// differs from the old one (the cells whose look changed, the caret's old and new place, the return
// glyph, the speed row); a new size, cell width or a line becoming or ceasing to be the current one
// repaints it whole. Given `lines` and `lineIndex`, it shows that row of the model and follows its
// changes itself, reading the line where the model keeps it: a keystroke's line reaches the view
// without passing through script values.
class TypingLineView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("LexoFeatures/Practice/typing/TypingLinesModel.h")
    Q_PROPERTY(lexo::TypingLinesModel *lines READ lines WRITE setLines NOTIFY linesChanged)
    // The row of `lines` shown.
    Q_PROPERTY(int lineIndex READ lineIndex WRITE setLineIndex NOTIFY lineIndexChanged)
    // The cell width; the measured one unless set.
    Q_PROPERTY(double charWidth READ charWidth WRITE setCharWidth NOTIFY charWidthChanged)

public:
    explicit TypingLineView(QQuickItem *parent = nullptr);

    [[nodiscard]] const TypingLine &line() const { return m_line; }
    void setLine(const TypingLine &line);
    // Out of line: the model's type is only declared here.
    [[nodiscard]] TypingLinesModel *lines() const;
    void setLines(TypingLinesModel *lines);
    [[nodiscard]] int lineIndex() const { return m_lineIndex; }
    void setLineIndex(int index);
    [[nodiscard]] double charWidth() const { return m_charWidth; }
    void setCharWidth(double width);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lineChanged();
    void linesChanged();
    void lineIndexChanged();
    void charWidthChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    // Shows the row of `lines`, if there is one.
    void readLine();
    // Returns true when the size changed.
    bool updateSize();
    // The speed row: each timed word's speed and unit above its first cell.
    void paintSpeeds(QPainter *painter, const TypingLineLayout &layout);

    TypingLine m_line;
    QPointer<TypingLinesModel> m_lines;
    int m_lineIndex = -1;
    double m_charWidth;
    PartialRepaint m_repaint;
    // The characters, speeds and units as laid out, one store per font.
    TypingGlyphs m_characterGlyphs;
    TypingGlyphs m_speedGlyphs;
    TypingGlyphs m_unitGlyphs;
};

} // namespace lexo
