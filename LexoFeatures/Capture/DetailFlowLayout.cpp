/*
 * Flows child items into wrapping rows and reports the size those rows need as its implicit size.
 * Changes to children, width or spacing place nothing directly: they ask for a polish, and
 * updatePolish() does the work later in one pass. That pass measures the visible children,
 * computes the total size, then the origins, all from one list of sizes, so an index means the
 * same child throughout.
 */
#include "LexoFeatures/Capture/DetailFlowLayout.h"

#include <algorithm>
#include <limits>

namespace lexo {

namespace {

// The implicit size comes first because updatePolish() sets the child's own width and height:
// reading those back would hold on to an old size. Each axis falls back on its own when its
// implicit value is 0.
QSizeF detailFlowIdealSize(const QQuickItem *child)
{
    return { child->implicitWidth() > 0 ? child->implicitWidth() : child->width(),
        child->implicitHeight() > 0 ? child->implicitHeight() : child->height() };
}

} // namespace

DetailFlowLayout::DetailFlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

DetailFlowLayout::~DetailFlowLayout()
{
    // Children tear down after this part of the object: their last signals must not reach it.
    const QList<QQuickItem *> children = childItems();
    for (QQuickItem *child : children)
        disconnect(child, nullptr, this, nullptr);
}

void DetailFlowLayout::setSpacing(qreal spacing)
{
    // The comparison is relative: when one side is 0, only an exact 0 on the other counts as
    // equal.
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    relayout();
}

// Here x is the row's width without a trailing gap. Width 100, spacing 8 and chips 40x20, 50x30,
// 30x20: the second ends at 98 and fits, the third would end at 136 and wraps to y = 38, so the
// result is 98x58.
QSizeF DetailFlowLayout::sizeThatFits(std::optional<double> proposedWidth, const QList<QSizeF> &sizes, double spacing)
{
    const double maxWidth = proposedWidth.value_or(std::numeric_limits<double>::infinity());
    double x = 0;
    double rowHeight = 0;
    double y = 0;
    double widest = 0;
    for (const QSizeF &size : sizes) {
        if (x > 0 && x + spacing + size.width() > maxWidth) {
            widest = std::max(widest, x);
            y += rowHeight + spacing;
            x = size.width();
            rowHeight = size.height();
        } else {
            x += size.width() + (x > 0 ? spacing : 0);
            rowHeight = std::max(rowHeight, size.height());
        }
    }
    return { std::max(widest, x), y + rowHeight };
}

QList<QPointF> DetailFlowLayout::placeSubviews(const QRectF &bounds, const QList<QSizeF> &sizes, double spacing)
{
    QList<QPointF> origins;
    origins.reserve(sizes.size());
    double x = bounds.left();
    double y = bounds.top();
    double rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // x already includes the gap after the previous chip, so the test adds no spacing. The
        // chips 40x20, 50x30, 30x20 in a width of 100 with spacing 8 land at (0,0), (48,0) and
        // (0,38).
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            x = bounds.left();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        origins.append({ x, y });
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return origins;
}

void DetailFlowLayout::componentComplete()
{
    // The base call comes first: it marks the item complete, and relayout() does nothing until
    // then.
    QQuickItem::componentComplete();
    relayout();
}

void DetailFlowLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        for (const auto signal :
            { &QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged, &QQuickItem::visibleChanged })
            connect(value.item, signal, this, &DetailFlowLayout::relayout);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        disconnect(value.item, nullptr, this, nullptr);
        relayout();
    }
    QQuickItem::itemChange(change, value);
}

void DetailFlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The layout depends on the width alone, so a height change, such as one from its own implicit
    // height, starts no new pass.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void DetailFlowLayout::relayout()
{
    // Repeated calls before the next polish collapse into one updatePolish().
    if (isComponentComplete())
        polish();
}

void DetailFlowLayout::updatePolish()
{
    QList<QQuickItem *> children;
    QList<QSizeF> sizes;
    for (QQuickItem *child : childItems()) {
        // A Repeater is a child item too, of no size: it is no chip.
        if (!child->isVisible() || child->inherits("QQuickRepeater"))
            continue;
        children.append(child);
        sizes.append(detailFlowIdealSize(child));
    }
    // A width given from outside is the proposal; otherwise none is made.
    const std::optional<double> proposed = widthValid() ? std::optional<double>(width()) : std::nullopt;
    const QSizeF size = sizeThatFits(proposed, sizes, m_spacing);
    setImplicitSize(size.width(), size.height());
    const QRectF bounds(0, 0, widthValid() ? width() : size.width(), size.height());
    const QList<QPointF> origins = placeSubviews(bounds, sizes, m_spacing);
    for (qsizetype index = 0; index < children.size(); ++index) {
        children.at(index)->setPosition(origins.at(index));
        children.at(index)->setSize(sizes.at(index));
    }
}

} // namespace lexo
