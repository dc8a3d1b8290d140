#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace lexo {

// The arithmetic of the wrapping row layout: children go left to right and wrap onto a new row when
// the next one would pass the width. The first child of a row never wraps, so a child wider than the
// width sits alone on its row.
class LexoFlowMetrics {
public:
    LexoFlowMetrics() = delete;

    // Remembers the last usable width, so that a later pass offered no width wraps there instead of
    // laying everything out on one row.
    struct Cache {
        std::optional<double> lastFiniteWidth;
    };

    // The widest row and the total height of the children's ideal sizes wrapped at `wrapWidth`
    // (infinity for no wrapping).
    [[nodiscard]] static QSizeF measureRows(
        const QList<QSizeF> &sizes, double wrapWidth, double spacing, double lineSpacing);

    // The size the layout asks for when offered `proposedWidth` (none, infinite or not positive: no
    // usable width, so the cache's width applies).
    [[nodiscard]] static QSizeF sizeThatFits(std::optional<double> proposedWidth, const QList<QSizeF> &sizes,
        double spacing, double lineSpacing, Cache &cache);

    // The top-left corner of every child inside `bounds`, in order.
    [[nodiscard]] static QList<QPointF> placeSubviews(
        const QRectF &bounds, const QList<QSizeF> &sizes, double spacing, double lineSpacing, Cache &cache);
};

} // namespace lexo
