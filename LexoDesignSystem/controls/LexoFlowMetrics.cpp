/*
 * Wraps children into rows by walking their sizes with a running x and row height. Measuring and
 * placing are separate passes that break rows by the same rule, so a change to one must be made in
 * the other or the reported height no longer fits the placed rows. Either pass stores a usable
 * width in the cache, and a later measurement without one wraps there.
 */
#include "LexoDesignSystem/controls/LexoFlowMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lexo {

QSizeF LexoFlowMetrics::measureRows(const QList<QSizeF> &sizes, double wrapWidth, double spacing, double lineSpacing)
{
    double x = 0;
    double rowHeight = 0;
    double widest = 0;
    double height = 0;
    for (const QSizeF &size : sizes) {
        // Strictly greater: a child that ends exactly at the edge stays on the row.
        if (x > 0 && x + size.width() > wrapWidth) {
            // x already includes the spacing after the row's last child: widths 40 and 50 with
            // spacing 10 leave x at 110 for a row 100 wide.
            widest = std::max(widest, x - spacing);
            height += rowHeight + lineSpacing;
            x = 0;
            rowHeight = 0;
        }
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The last row is never closed by a wrap, so its height is added here, without line spacing.
    height += rowHeight;
    widest = std::max(widest, x - spacing);
    return { std::max(widest, 0.0), height };
}

QSizeF LexoFlowMetrics::sizeThatFits(
    std::optional<double> proposedWidth, const QList<QSizeF> &sizes, double spacing, double lineSpacing, Cache &cache)
{
    double wrapWidth = std::numeric_limits<double>::infinity();
    if (proposedWidth && std::isfinite(*proposedWidth) && *proposedWidth > 0) {
        wrapWidth = *proposedWidth;
        cache.lastFiniteWidth = wrapWidth;
    } else if (cache.lastFiniteWidth) {
        wrapWidth = *cache.lastFiniteWidth;
    }
    const QSizeF rows = measureRows(sizes, wrapWidth, spacing, lineSpacing);
    // A child wider than the wrap width makes its row wider too, so the answer is capped: a child
    // of 150 wrapped at 100 reports 100.
    const double width = std::isfinite(wrapWidth) ? std::min(wrapWidth, rows.width()) : rows.width();
    return { width, rows.height() };
}

QList<QPointF> LexoFlowMetrics::placeSubviews(
    const QRectF &bounds, const QList<QSizeF> &sizes, double spacing, double lineSpacing, Cache &cache)
{
    // Only a usable width is remembered: an empty or unbounded frame would otherwise make every later
    // unproposed pass stack the children one per row (or never wrap again).
    if (std::isfinite(bounds.width()) && bounds.width() > 0)
        cache.lastFiniteWidth = bounds.width();
    QList<QPointF> origins;
    origins.reserve(sizes.size());
    double x = bounds.left();
    double y = bounds.top();
    double rowHeight = 0;
    for (const QSizeF &size : sizes) {
        if (x + size.width() > bounds.right() && x > bounds.left()) {
            x = bounds.left();
            y += rowHeight + lineSpacing;
            rowHeight = 0;
        }
        origins.append({ x, y });
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return origins;
}

} // namespace lexo
