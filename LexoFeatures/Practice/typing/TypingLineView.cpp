/*
 * Paints one TypingLine and keeps the repainted area as small as the change allows. A line arrives
 * through setLine(), either directly or from readLine(), which runs when the model, the row index
 * or the model's rows change. setLine() compares old and new, stores the line, updates the
 * implicit size and marks what has to be drawn again. paint() rebuilds the layout from the stored
 * line and cell width, with the same function that served the comparison, so marked and drawn
 * places agree.
 */
#include "LexoFeatures/Practice/typing/TypingLineView.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/typing/TypingLineLayout.h"
#include "LexoFeatures/Practice/typing/TypingLinesModel.h"
#include "LexoFeatures/Practice/typing/TypingMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace lexo {

namespace {

constexpr double kCaretRadius = 1;
constexpr double kSpeedUnitSpacing = 2;

TypingLineLayout typingLineLayout(const TypingLine &line, double charWidth)
{
    const TypingMetrics::Measure &metrics = TypingMetrics::measured();
    return TypingLineLayout::make(line.engine, line.active, charWidth, metrics.ascent, metrics.lineHeight);
}

// Cell `index` of a line with a cell's room either side, where a glyph's ink may reach.
QRectF typingLineCellArea(const TypingLineLayout &layout, qsizetype index, double charWidth)
{
    // With 10-pixel cells, index 4 covers x 30 to 60, while the cell itself spans 40 to 50.
    return QRectF(double(index - 1) * charWidth, layout.textTop, 3 * charWidth, layout.height - layout.textTop);
}

// What differs between two lines of one size and cell width, in item coordinates; none for a change
// that touches the whole line (another text, the line becoming or ceasing to be the current one).
std::optional<QRectF> typingLineChangedArea(const TypingLine &before, const TypingLine &after, double charWidth)
{
    // Past this check both lines have the same cells, so one index serves both in the loop below.
    if (before.active != after.active || before.engine.target != after.engine.target)
        return std::nullopt;
    const TypingLineLayout old = typingLineLayout(before, charWidth);
    const TypingLineLayout now = typingLineLayout(after, charWidth);
    // Starts null and grows by union. If it stays empty nothing visible differs, which is not the
    // same as nullopt, the request for a full repaint.
    QRectF changed;
    for (qsizetype i = 0; i < after.engine.target.size(); ++i) {
        // Comparing styles instead of statuses also catches the cell the cursor enters or leaves,
        // whose colour changes while its status may stay pending.
        if (TypingLineLayout::cellStyle(before.engine, i, before.active)
            != TypingLineLayout::cellStyle(after.engine, i, after.active))
            changed |= typingLineCellArea(now, i, charWidth);
    }
    if (old.caret != now.caret) {
        // The old place has to be cleared and the new one drawn; the extra pixel takes in the
        // antialiased edge.
        for (const std::optional<QRectF> &caret : { old.caret, now.caret }) {
            if (caret)
                changed |= caret->adjusted(-1, -1, 1, 1);
        }
    }
    if (TypingLineLayout::returnGlyphColor(before.engine.isComplete(), before.active)
        != TypingLineLayout::returnGlyphColor(after.engine.isComplete(), after.active))
        changed |= now.returnGlyph;
    // A speed label may reach over the columns after its own: the whole label row.
    if (before.speeds != after.speeds)
        changed |= QRectF(0, 0, now.width, now.textTop);
    return changed;
}

} // namespace

TypingLineView::TypingLineView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_charWidth(TypingMetrics::measured().charWidth)
    , m_repaint(this)
{
    setAntialiasing(true);
    // Needs m_charWidth, set in the initialiser list. The empty default line already measures two
    // cells across, the room of the return glyph.
    updateSize();
}

void TypingLineView::setLine(const TypingLine &line)
{
    if (line == m_line)
        return;
    // Has to come before the assignment, as the area depends on both the old and the new line.
    const std::optional<QRectF> changed = typingLineChangedArea(m_line, line, m_charWidth);
    m_line = line;
    // updateSize() stands first so that it runs in either case. With the operands swapped, a
    // missing area would skip it and leave the implicit size of the previous line.
    if (updateSize() || !changed)
        m_repaint.whole();
    else if (!changed->isEmpty())
        m_repaint.area(*changed);
    // Also sent when nothing is repainted, for example when only the chunk differs.
    Q_EMIT lineChanged();
}

TypingLinesModel *TypingLineView::lines() const
{
    return m_lines;
}

void TypingLineView::setLines(TypingLinesModel *lines)
{
    if (m_lines == lines)
        return;
    // Otherwise the former model's changes would go on triggering readLine().
    if (m_lines)
        disconnect(m_lines, nullptr, this, nullptr);
    m_lines = lines;
    if (m_lines) {
        connect(m_lines, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (m_lineIndex >= topLeft.row() && m_lineIndex <= bottomRight.row())
                    readLine();
            });
        // Rows that come, go or move can put another line at the same index, so the row is read
        // again. If it turns out equal, setLine() stops at once.
        connect(m_lines, &QAbstractItemModel::rowsInserted, this, &TypingLineView::readLine);
        connect(m_lines, &QAbstractItemModel::rowsRemoved, this, &TypingLineView::readLine);
        connect(m_lines, &QAbstractItemModel::rowsMoved, this, &TypingLineView::readLine);
        connect(m_lines, &QAbstractItemModel::layoutChanged, this, &TypingLineView::readLine);
        connect(m_lines, &QAbstractItemModel::modelReset, this, &TypingLineView::readLine);
    }
    readLine();
    Q_EMIT linesChanged();
}

void TypingLineView::setLineIndex(int index)
{
    if (m_lineIndex == index)
        return;
    m_lineIndex = index;
    readLine();
    Q_EMIT lineIndexChanged();
}

void TypingLineView::readLine()
{
    // The pointer leads into the model's own list, so the line is copied at once and the pointer
    // is not kept. When the row does not exist, the last line stays on show.
    if (const TypingLine *line = m_lines ? m_lines->lineAt(m_lineIndex) : nullptr)
        setLine(*line);
}

void TypingLineView::setCharWidth(double width)
{
    if (qFuzzyCompare(width, m_charWidth))
        return;
    m_charWidth = width;
    updateSize();
    // Needed even if the size came out the same, since each cell's place scales with the width.
    m_repaint.whole();
    Q_EMIT charWidthChanged();
}

bool TypingLineView::updateSize()
{
    const TypingLineLayout layout = typingLineLayout(m_line, m_charWidth);
    const QSizeF size(layout.width, layout.height);
    // The false result is what allows setLine() to get by with a partial repaint.
    if (size == QSizeF(implicitWidth(), implicitHeight()))
        return false;
    setImplicitSize(size.width(), size.height());
    return true;
}

QSGNode *TypingLineView::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    // A null oldNode means the scene graph holds no node for this item yet; m_repaint learns this
    // before the base class updates the node.
    m_repaint.synced(!oldNode);
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
}

void TypingLineView::paint(QPainter *painter)
{
    const TypingMetrics::Measure &metrics = TypingMetrics::measured();
    const TypingEngine &engine = m_line.engine;
    const TypingLineLayout layout = typingLineLayout(m_line, m_charWidth);
    // Only what lies in the part asked for is drawn again.
    const QRectF asked = painter->hasClipping() ? painter->clipBoundingRect() : QRectF(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    // Speed labels, centred in their 16-pixel row, the figure and its unit on one baseline; measured
    // only when the row is to be drawn (a keystroke inside a word leaves it alone).
    if (asked.intersects(QRectF(0, 0, layout.width, layout.textTop)))
        paintSpeeds(painter, layout);

    // The characters, cell by cell.
    const QFont characterFont = TypingMetrics::characterFont();
    for (qsizetype i = 0; i < engine.target.size(); ++i) {
        // Tests the three-cell area instead of the bare cell, so a neighbour whose ink reaches
        // into the asked part is drawn again too.
        if (!asked.intersects(typingLineCellArea(layout, i, m_charWidth)))
            continue;
        const TypingLineLayout::CellStyle style = TypingLineLayout::cellStyle(engine, i, m_line.active);
        const QRectF cell(double(i) * m_charWidth, layout.textTop, m_charWidth, metrics.lineHeight);
        if (style.background)
            painter->fillRect(cell, *style.background);
        painter->setPen(style.foreground);
        m_characterGlyphs.draw(painter, characterFont, QPointF(cell.left(), layout.baseline),
            TypingLineLayout::shownCharacter(engine.target[i]));
    }

    if (asked.intersects(layout.returnGlyph.adjusted(-m_charWidth, 0, m_charWidth, 0))) {
        painter->setPen(TypingLineLayout::returnGlyphColor(engine.isComplete(), m_line.active));
        // The leading space fills the first of the glyph's two cells, which puts the arrow in the
        // second.
        m_characterGlyphs.draw(
            painter, characterFont, QPointF(layout.returnGlyph.left(), layout.baseline), QStringLiteral(" \u21B5"));
    }

    if (layout.caret && asked.intersects(*layout.caret)) {
        QPainterPath caret;
        caret.addRoundedRect(*layout.caret, kCaretRadius, kCaretRadius);
        painter->fillPath(caret, LexoColor::onSurface());
    }
}

void TypingLineView::paintSpeeds(QPainter *painter, const TypingLineLayout &layout)
{
    const QFont speedFont = TypingMetrics::speedFont();
    const QFont unitFont = TypingMetrics::unitFont();
    const QFontMetricsF speedMetrics(speedFont);
    // Centres ascent plus descent in the row: with a height of 16, an ascent of 9 and a descent of
    // 3, the baseline falls at 2 + 9 = 11.
    const double labelBaseline
        = (TypingMetrics::labelHeight - speedMetrics.ascent() - speedMetrics.descent()) / 2 + speedMetrics.ascent();
    for (const TypingLineLayout::Column &column : layout.columns) {
        // value() yields no speed for a word beyond the end of the list, so a shorter list is
        // harmless here.
        const std::optional<qint64> speed = m_line.speeds.value(column.word);
        if (!speed)
            continue;
        const QString figure = QString::number(*speed);
        painter->setPen(TypingLineLayout::speedColor(*speed));
        m_speedGlyphs.draw(painter, speedFont, QPointF(column.x, labelBaseline), figure);
        painter->setPen(TypingLineLayout::unitColor());
        // The unit follows the figure's measured width: a figure 14 pixels wide at x 30 puts it at
        // 46.
        m_unitGlyphs.draw(painter, unitFont,
            QPointF(column.x + speedMetrics.horizontalAdvance(figure) + kSpeedUnitSpacing, labelBaseline),
            QStringLiteral("WPM"));
    }
}

} // namespace lexo
