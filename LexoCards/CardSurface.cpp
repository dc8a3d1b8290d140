#include "LexoCards/CardSurface.h"

#include "LexoDesignSystem/tokens/LexoShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lexo {

namespace {

// A rounded rectangle placed on pixels as the software scene graph places a rectangle item at `rect`:
// its size grown to whole pixels, then moved to its place, where it covers the pixels whose centres
// it covers; its corner radius cut to a whole pixel and to half its shorter side.
void paintAsPlacedRoundedRect(QPainter *painter, const QRectF &rect, double radius, const QColor &color)
{
    const double width = std::ceil(rect.width());
    const double height = std::ceil(rect.height());
    const auto firstPixel = [](double edge) { return std::ceil(edge - 0.5); };
    const QRectF covered(QPointF(firstPixel(rect.left()), firstPixel(rect.top())),
        QPointF(firstPixel(rect.left() + width), firstPixel(rect.top() + height)));
    const double corner = std::floor(std::min(std::min(width, height) * 0.5, radius));
    painter->setBrush(color);
    painter->drawRoundedRect(covered, corner, corner);
}

} // namespace

CardSurface::CardSurface(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void CardSurface::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void CardSurface::setCornerRadius(double radius)
{
    if (m_cornerRadius == radius)
        return;
    m_cornerRadius = radius;
    update();
    Q_EMIT cornerRadiusChanged();
}

double CardSurface::reach()
{
    return LexoShadow::small().reach();
}

void CardSurface::paint(QPainter *painter)
{
    const double margin = reach();
    const QRectF card(margin, margin, width() - 2 * margin, height() - 2 * margin);
    if (card.width() <= 0 || card.height() <= 0)
        return;
    const LexoShadow &shadow = LexoShadow::small();
    const QColor ring = shadow.ringColor();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF cast = card.translated(shadow.x, shadow.y);
    for (int n = 1; n <= LexoShadow::ringCount; ++n) {
        const double spread = shadow.ringSpread(n);
        paintAsPlacedRoundedRect(
            painter, cast.adjusted(-spread, -spread, spread, spread), m_cornerRadius + spread, ring);
    }
    paintAsPlacedRoundedRect(painter, card, m_cornerRadius, m_color);
}

} // namespace lexo
