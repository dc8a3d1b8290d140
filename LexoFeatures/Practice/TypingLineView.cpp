/*
 * Draws one typing line with QPainter and keeps the item's implicit size in step with it. Setters
 * store the new value, resize, request a repaint and then signal. Sizing and painting each build
 * the layout afresh from the same inputs, so the drawn columns, text and caret fit the size the
 * item announced. Painting goes from the speed row to the character cells, the return glyph and
 * finally the caret.
 */
#include "LexoFeatures/Practice/TypingLineView.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoFeatures/Practice/TypingLineLayout.h"
#include "LexoFeatures/Practice/TypingMetrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace lexo {

namespace {

constexpr double kCaretRadius = 1;
constexpr double kSpeedUnitSpacing = 2;

} // namespace

TypingLineView::TypingLineView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_charWidth(TypingMetrics::measured().charWidth)
{
    setAntialiasing(true);
    updateSize();
}

void TypingLineView::setLine(const TypingLine &line)
{
    // An equal line stops here, so a model refresh that changes nothing costs no layout or repaint
    // and wakes no QML binding.
    if (line == m_line)
        return;
    m_line = line;
    updateSize();
    update();
    Q_EMIT lineChanged();
}

void TypingLineView::setLineValue(const QVariant &value)
{
    // A variant that can't be converted to a TypingLine yields a default-made one, which replaces
    // the current line.
    setLine(value.value<TypingLine>());
}

void TypingLineView::setCharWidth(double width)
{
    if (qFuzzyCompare(width, m_charWidth))
        return;
    m_charWidth = width;
    updateSize();
    update();
    Q_EMIT charWidthChanged();
}

void TypingLineView::updateSize()
{
    const TypingMetrics::Measure &metrics = TypingMetrics::measured();
    const TypingLineLayout layout
        = TypingLineLayout::make(m_line.engine, m_line.active, m_charWidth, metrics.ascent, metrics.lineHeight);
    setImplicitSize(layout.width, layout.height);
}

void TypingLineView::paint(QPainter *painter)
{
    const TypingMetrics::Measure &metrics = TypingMetrics::measured();
    const TypingEngine &engine = m_line.engine;
    const TypingLineLayout layout
        = TypingLineLayout::make(engine, m_line.active, m_charWidth, metrics.ascent, metrics.lineHeight);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    // Speed labels, centred in their 16-pixel row, the figure and its unit on one baseline.
    const QFont speedFont = TypingMetrics::speedFont();
    const QFont unitFont = TypingMetrics::unitFont();
    const QFontMetricsF speedMetrics(speedFont);
    // Text is drawn from its baseline, so half the spare height goes above the ascent: in a row of
    // 16 with ascent 10 and descent 3, the baseline is (16 - 13) / 2 + 10 = 11.5.
    const double labelBaseline
        = (TypingMetrics::labelHeight - speedMetrics.ascent() - speedMetrics.descent()) / 2 + speedMetrics.ascent();
    for (const TypingLineLayout::Column &column : layout.columns) {
        const std::optional<qint64> speed = m_line.speeds.value(column.word);
        // This tests for presence, not value: a speed of 0 still gets its label.
        if (!speed)
            continue;
        const QString figure = QString::number(*speed);
        painter->setFont(speedFont);
        painter->setPen(TypingLineLayout::speedColor(*speed));
        painter->drawText(QPointF(column.x, labelBaseline), figure);
        painter->setFont(unitFont);
        painter->setPen(TypingLineLayout::unitColor());
        // The unit starts where the figure ends, measured in the speed font: a figure 14 wide at x
        // 40 puts it at 40 + 14 + 2 = 56.
        painter->drawText(QPointF(column.x + speedMetrics.horizontalAdvance(figure) + kSpeedUnitSpacing, labelBaseline),
            QStringLiteral("WPM"));
    }

    // The characters, cell by cell.
    painter->setFont(TypingMetrics::characterFont());
    for (qsizetype i = 0; i < engine.target.size(); ++i) {
        const TypingLineLayout::CellStyle style = TypingLineLayout::cellStyle(engine, i, m_line.active);
        const QRectF cell(double(i) * m_charWidth, layout.textTop, m_charWidth, metrics.lineHeight);
        // The background goes down before the glyph, which it would otherwise cover.
        if (style.background)
            painter->fillRect(cell, *style.background);
        painter->setPen(style.foreground);
        painter->drawText(QPointF(cell.left(), layout.baseline), TypingLineLayout::shownCharacter(engine.target[i]));
    }

    painter->setPen(TypingLineLayout::returnGlyphColor(engine.isComplete(), m_line.active));
    painter->drawText(QPointF(layout.returnGlyph.left(), layout.baseline), QStringLiteral(" \u21B5"));

    // The layout may hold no caret. When it does, the caret is filled last so that no cell
    // background hides it.
    if (layout.caret) {
        QPainterPath caret;
        caret.addRoundedRect(*layout.caret, kCaretRadius, kCaretRadius);
        painter->fillPath(caret, LexoColor::onSurface());
    }
}

} // namespace lexo
