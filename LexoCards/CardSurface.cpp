/*
 * Paints a rounded card over a shadow built from rings, as the content of a QQuickPaintedItem. The
 * setters skip equal values, otherwise store the new one, call update() to request a repaint and
 * then notify.
 */
#include "LexoCards/CardSurface.h"

#include "LexoCards/PlacedRoundedRect.h"
#include "LexoDesignSystem/tokens/LexoShadow.h"

#include <QPainter>

namespace lexo {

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
    // With a reach of 10, a 120 by 80 item holds a 100 by 60 card at (10, 10).
    const QRectF card(margin, margin, width() - 2 * margin, height() - 2 * margin);
    if (card.width() <= 0 || card.height() <= 0)
        return;
    const LexoShadow &shadow = LexoShadow::small();
    const QColor ring = shadow.ringColor();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF cast = card.translated(shadow.x, shadow.y);
    for (int n = 1; n <= LexoShadow::ringCount; ++n) {
        const double spread = shadow.ringSpread(n);
        // The radius grows with the spread to keep the corners concentric: radius 12 and spread 3
        // give 15.
        PlacedRoundedRect::paint(
            *painter, cast.adjusted(-spread, -spread, spread, spread), m_cornerRadius + spread, ring);
    }
    // Painted last, so the card covers the rings beneath it.
    PlacedRoundedRect::paint(*painter, card, m_cornerRadius, m_color);
}

} // namespace lexo
