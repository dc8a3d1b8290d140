#include "LexoFeatures/Practice/KeyCapShadowLayer.h"

#include "LexoDesignSystem/tokens/LexoShadow.h"
#include "LexoFeatures/Practice/KeyCapMetrics.h"
#include "LexoFeatures/Practice/KeyboardLayout.h"

#include <QPainter>

#include <cmath>

namespace lexo {

namespace {

// Four rings, innermost first, each an eighth of the shadow's radius wider than the one before,
// every one in the shadow's colour at two fifths of its opacity: the design system's shadow.
constexpr int kShadowRings = 4;
constexpr double kShadowRingOpacity = 1 / 2.5;

} // namespace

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
    const LexoShadow &shadow = LexoShadow::small();
    return std::ceil(shadow.radius / 2 + std::abs(shadow.x) + std::abs(shadow.y));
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
    QColor ring = shadow.color;
    ring.setAlphaF(float(shadow.color.alphaF() * kShadowRingOpacity));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ring);
    painter->translate(margin() + shadow.x, margin() + shadow.y);
    for (const Body &body : bodies(m_unit)) {
        for (int n = 1; n <= kShadowRings; ++n) {
            const double spread = shadow.radius * n / (2 * kShadowRings);
            painter->drawRoundedRect(
                body.rect.adjusted(-spread, -spread, spread, spread), body.radius + spread, body.radius + spread);
        }
    }
}

} // namespace lexo
