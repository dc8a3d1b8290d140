/*
 * Paints the shadows of all the keyboard's caps as one picture. bodies() walks the layout's rows
 * and turns them into rounded rectangles in keyboard coordinates, with the arrow cluster split
 * into four; paint() shifts these by margin() and the shadow's offset, then draws widening rings
 * around each. The rectangles are worked out afresh from the unit at each paint.
 */
#include "LexoFeatures/Practice/KeyCapShadowLayer.h"

#include "LexoDesignSystem/tokens/LexoShadow.h"
#include "LexoFeatures/Practice/KeyCapMetrics.h"
#include "LexoFeatures/Practice/KeyboardLayout.h"

#include <QPainter>

namespace lexo {

KeyCapShadowLayer::KeyCapShadowLayer(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void KeyCapShadowLayer::setUnit(double unit)
{
    if (m_unit == unit)
        return;
    m_unit = unit;
    update();
    Q_EMIT unitChanged();
}

// paint() moves the keyboard's origin in by this much on both axes, so the item must sit that far
// up and left of the keyboard for shadows and caps to line up.
double KeyCapShadowLayer::margin()
{
    return LexoShadow::small().reach();
}

QList<KeyCapShadowLayer::Body> KeyCapShadowLayer::bodies(double unit)
{
    const KeyCapMetrics metrics = KeyCapMetrics::forUnit(unit);
    const double inset = KeyCapMetrics::bodyInset;
    QList<Body> found;
    const QList<QList<KeyCap>> &rows = KeyboardLayout::rows();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const double top = double(row) * unit;
        double left = 0;
        for (const KeyCap &cap : rows[row]) {
            const double width = metrics.frameWidth(cap.widthUnits);
            if (cap.face.kind == KeyCap::Face::Kind::arrows) {
                // Three one-unit columns of half-height keys: ← in the lower half of the first,
                // ↑ over ↓ in the second, → in the lower half of the third.
                const double half = unit / 2;
                // With a unit of 60 each slot is 60 by 30 before the inset, and → starts 120
                // across and 30 down.
                for (const QPointF slot :
                    { QPointF(0, half), QPointF(unit, 0), QPointF(unit, half), QPointF(2 * unit, half) }) {
                    found.append(
                        { QRectF(left + slot.x() + inset, top + slot.y() + inset, unit - 2 * inset, half - 2 * inset),
                            metrics.arrowCornerRadius });
                }
            } else {
                found.append(
                    { QRectF(left + inset, top + inset, width - 2 * inset, unit - 2 * inset), metrics.cornerRadius });
            }
            left += width;
        }
    }
    return found;
}

void KeyCapShadowLayer::paint(QPainter *painter)
{
    if (m_unit <= 0)
        return;
    const LexoShadow &shadow = LexoShadow::small();
    const QColor ring = shadow.ringColor();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ring);
    painter->translate(margin() + shadow.x, margin() + shadow.y);
    for (const Body &body : bodies(m_unit)) {
        for (int n = 1; n <= LexoShadow::ringCount; ++n) {
            const double spread = shadow.ringSpread(n);
            // Growing the radius along with the rectangle keeps the corners concentric: radius 6
            // with spread 2 gives 8 around the same centre.
            painter->drawRoundedRect(
                body.rect.adjusted(-spread, -spread, spread, spread), body.radius + spread, body.radius + spread);
        }
    }
}

} // namespace lexo
