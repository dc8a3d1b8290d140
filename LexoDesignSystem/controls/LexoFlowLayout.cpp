/*
 * Arranges child items in a flow whose measuring and placing are left to LexoFlowMetrics. Changes
 * to spacing, children or size do not move anything at once: they go through relayout, which asks
 * Qt for a polish, so several changes before a frame lead to one updatePolish. That pass reads the
 * ideal sizes, publishes the implicit size and then positions and resizes the children.
 */
#include "LexoDesignSystem/controls/LexoFlowLayout.h"

namespace lexo {
namespace {

// Each dimension falls back separately to the actual size, so an item with no implicit size, such
// as a plain rectangle, keeps the size it was given.
QSizeF idealSize(const QQuickItem *child)
{
    return { child->implicitWidth() > 0 ? child->implicitWidth() : child->width(),
        child->implicitHeight() > 0 ? child->implicitHeight() : child->height() };
}

} // namespace

LexoFlowLayout::LexoFlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

LexoFlowLayout::~LexoFlowLayout()
{
    // Children tear down after this part of the object: their last signals must not reach it.
    const QList<QQuickItem *> children = childItems();
    for (QQuickItem *child : children)
        disconnect(child, nullptr, this, nullptr);
}

void LexoFlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    Q_EMIT spacingChanged();
    relayout();
}

void LexoFlowLayout::setLineSpacing(qreal lineSpacing)
{
    if (qFuzzyCompare(m_lineSpacing, lineSpacing))
        return;
    m_lineSpacing = lineSpacing;
    Q_EMIT lineSpacingChanged();
    relayout();
}

void LexoFlowLayout::componentComplete()
{
    QQuickItem::componentComplete();
    relayout();
}

void LexoFlowLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        watch(value.item);
        relayout();
    } else if (change == ItemChildRemovedChange) {
        // Drops the connections made by watch, so an item that has moved elsewhere no longer
        // triggers this layout.
        disconnect(value.item, nullptr, this, nullptr);
        relayout();
    }
    QQuickItem::itemChange(change, value);
}

void LexoFlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move leaves the arrangement valid, so only a change of size asks for a new pass.
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void LexoFlowLayout::watch(QQuickItem *child)
{
    // A child whose ideal size or visibility changes moves its neighbours.
    for (const auto signal : { &QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged,
             &QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::visibleChanged })
        connect(child, signal, this, &LexoFlowLayout::relayout);
}

void LexoFlowLayout::relayout()
{
    // Requests made while QML is still setting properties are dropped; componentComplete makes the
    // first one that counts.
    if (isComponentComplete())
        polish();
}

QList<QQuickItem *> LexoFlowLayout::laidOutChildren() const
{
    QList<QQuickItem *> children;
    for (QQuickItem *child : childItems()) {
        // A Repeater is itself a child item and would otherwise take a slot and its spacing.
        // isVisible is also false while an ancestor is hidden, so a hidden layout measures as
        // empty until its children's visibility returns.
        if (child->isVisible() && !child->inherits("QQuickRepeater"))
            children.append(child);
    }
    return children;
}

void LexoFlowLayout::updatePolish()
{
    const QList<QQuickItem *> children = laidOutChildren();
    QList<QSizeF> sizes;
    sizes.reserve(children.size());
    for (const QQuickItem *child : children)
        sizes.append(idealSize(child));

    // A width given from outside (set, bound or anchored) is the offer; otherwise none is made.
    const std::optional<double> offered = widthValid() ? std::optional<double>(width()) : std::nullopt;
    const QSizeF size = LexoFlowMetrics::sizeThatFits(offered, sizes, m_spacing, m_lineSpacing, m_cache);
    // Published before the bounds are read, because the height used there follows the implicit
    // height when none is set from outside.
    setImplicitSize(size.width(), size.height());

    // Without an outside width the item takes its implicit width, which is the width to place in.
    const QRectF bounds(0, 0, widthValid() ? width() : size.width(), heightValid() ? height() : size.height());
    const QList<QPointF> origins = LexoFlowMetrics::placeSubviews(bounds, sizes, m_spacing, m_lineSpacing, m_cache);
    // Children, sizes and origins share one index, so the three lists must keep the same order and
    // length.
    for (qsizetype i = 0; i < children.size(); ++i) {
        QQuickItem *child = children.at(i);
        child->setPosition(origins.at(i));
        // Resizing a child fires the signals connected in watch and requests another pass. That
        // pass finds the same sizes and goes quiet, provided a child's implicit size does not
        // depend on the size set here.
        child->setSize(sizes.at(i));
    }
}

} // namespace lexo
