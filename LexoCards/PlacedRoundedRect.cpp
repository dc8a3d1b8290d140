/*
 * Works out pixel-aligned geometry for a rounded rectangle, then fills either the whole shape or
 * only a band along its edge, leaving the painter's pen and brush changed.
 */
#include "LexoCards/PlacedRoundedRect.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace lexo {

void PlacedRoundedRect::paint(QPainter &painter, const QRectF &rect, double radius, const QColor &color, double border)
{
    const double width = std::ceil(rect.width());
    const double height = std::ceil(rect.height());
    // Gives the first pixel whose centre is at or past the edge: 10.5 gives pixel 10, and 10.6
    // gives 11.
    const auto firstPixel = [](double edge) { return std::ceil(edge - 0.5); };
    const QRectF covered(QPointF(firstPixel(rect.left()), firstPixel(rect.top())),
        QPointF(firstPixel(rect.left() + width), firstPixel(rect.top() + height)));
    const double corner = std::floor(std::min(std::min(width, height) * 0.5, radius));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A border at least half the shorter side leaves no inside: the whole rectangle is the band.
    if (border <= 0 || 2 * border >= std::min(width, height)) {
        painter.drawRoundedRect(covered, corner, corner);
        return;
    }
    QPainterPath band;
    band.addRoundedRect(covered, corner, corner);
    // The inner corner shrinks by the border so that the band stays evenly wide round the bend:
    // corner 8 with border 3 gives 5. A border wider than the corner leaves a square-cornered
    // inside.
    const double inner = std::max(0.0, corner - border);
    band.addRoundedRect(covered.adjusted(border, border, -border, -border), inner, inner);
    // The inside lies within both outlines, so this rule counts it as outside and leaves it
    // unpainted.
    band.setFillRule(Qt::OddEvenFill);
    painter.drawPath(band);
}

} // namespace lexo
