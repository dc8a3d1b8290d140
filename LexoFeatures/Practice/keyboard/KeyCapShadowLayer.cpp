/*
 * Paints the shadows of the keyboard's key bodies as stacks of grown rounded rectangles in one
 * colour. A new unit schedules a repaint, and the paint then collects the body rectangles of the
 * rows afresh and draws the rings around each.
 */
#include "LexoFeatures/Practice/keyboard/KeyCapShadowLayer.h"

#include "LexoDesignSystem/tokens/LexoShadow.h"
#include "LexoFeatures/Practice/keyboard/KeyCapBodyLayer.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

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

double KeyCapShadowLayer::margin()
{
    return LexoShadow::small().reach();
}

QList<KeyCapShadowLayer::Body> KeyCapShadowLayer::bodies(double unit)
{
    QList<Body> found;
    for (int row = 0; row < int(KeyboardLayout::rows().size()); ++row) {
        // The rectangles come in row coordinates, so each row moves down by its index: at unit 50,
        // row 2 shifts by 100.
        for (const KeyCapBodyLayer::Body &body : KeyCapBodyLayer::bodies(row, unit))
            found.append({ body.rect.translated(0, double(row) * unit), body.radius });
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
    // Keyboard coordinates start `margin` points inside the item, which leaves room for the spread
    // on the left and top; the shadow's own offset is added to that.
    painter->translate(margin() + shadow.x, margin() + shadow.y);
    for (const Body &body : bodies(m_unit)) {
        for (int n = 1; n <= LexoShadow::ringCount; ++n) {
            const double spread = shadow.ringSpread(n);
            // The radius grows with the spread, so a ring's corners stay concentric with the
            // body's.
            painter->drawRoundedRect(
                body.rect.adjusted(-spread, -spread, spread, spread), body.radius + spread, body.radius + spread);
        }
    }
}

} // namespace lexo
