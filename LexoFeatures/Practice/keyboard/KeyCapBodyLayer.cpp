/*
 * Works out the rectangles of a row's key bodies from the keyboard layout and paints them as glass
 * or solid colour. `bodies` is the single source of geometry, both for painting and for the
 * rectangles QML asks for, and `fillOf` the single source of state, taken from the next key and
 * the Shift key to hold. `keyLook` turns that state into a string and `paintKey` turns it into
 * pixels.
 */
#include "LexoFeatures/Practice/keyboard/KeyCapBodyLayer.h"

#include "LexoDesignSystem/tokens/LexoColor.h"
#include "LexoDesignSystem/tokens/LexoGlassRole.h"
#include "LexoFeatures/Practice/keyboard/KeyCapMetrics.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lexo {

namespace {

// The colours a body is painted in: its fill, and its hairline edge (transparent: none).
struct KeyCapBodyInk {
    QColor color;
    QColor edge;

    static KeyCapBodyInk of(const KeyCapFill &fill)
    {
        if (fill.solid)
            return { fill.tint, Qt::transparent };
        return { LexoGlassRole::fill(LexoGlassRole::keycap, fill.tint), LexoGlassRole::edge(LexoGlassRole::keycap) };
    }
};

QPainterPath keyCapBodyPath(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

KeyCapBodyLayer::KeyCapBodyLayer(QQuickItem *parent)
    : KeyRowLayer(parent)
{
}

void KeyCapBodyLayer::setShiftKeyID(const QString &keyID)
{
    if (m_shiftKeyID == keyID)
        return;
    // Called before and after the id changes, so that the key losing the hint and the key gaining
    // it are both repainted.
    repaintKey(m_shiftKeyID);
    m_shiftKeyID = keyID;
    repaintKey(m_shiftKeyID);
    Q_EMIT shiftKeyIDChanged();
}

QList<KeyCapBodyLayer::Body> KeyCapBodyLayer::bodies(int row, double unit)
{
    const QList<QList<KeyCap>> &rows = KeyboardLayout::rows();
    // Must come before `rows[row]` is indexed; a unit of 0 gives no bodies either.
    if (row < 0 || row >= rows.size() || unit <= 0)
        return {};
    const KeyCapMetrics metrics = KeyCapMetrics::forUnit(unit);
    const double inset = KeyCapMetrics::bodyInset;
    QList<Body> found;
    double left = 0;
    for (const KeyCap &cap : rows[row]) {
        const double width = metrics.frameWidth(cap.widthUnits);
        if (cap.face.kind == KeyCap::Face::Kind::arrows) {
            // Three one-unit columns of half-height keys: ← in the lower half of the first, ↑ over
            // ↓ in the second, → in the lower half of the third.
            const double half = unit / 2;
            // At a unit of 40 the slots start at (0, 20), (40, 0), (40, 20) and (80, 20) from the
            // cluster's left edge, each 40 wide and 20 tall before the inset. All four bodies
            // carry the cluster's one id, so a search by id can match several.
            for (const QPointF slot :
                { QPointF(0, half), QPointF(unit, 0), QPointF(unit, half), QPointF(2 * unit, half) }) {
                found.append(
                    { cap.id, QRectF(left + slot.x() + inset, slot.y() + inset, unit - 2 * inset, half - 2 * inset),
                        metrics.arrowCornerRadius });
            }
        } else {
            found.append(
                { cap.id, QRectF(left + inset, inset, width - 2 * inset, unit - 2 * inset), metrics.cornerRadius });
        }
        // Advances by the whole frame, not the body, which leaves two insets between neighbouring
        // bodies.
        left += width;
    }
    return found;
}

KeyCapFill KeyCapBodyLayer::fillOf(const KeyCap &cap) const
{
    return KeyCapFill::of(cap, cap.id == nextKeyID(), cap.id == m_shiftKeyID);
}

QVariantList KeyCapBodyLayer::bodyRects(const QString &keyID) const
{
    QVariantList rects;
    for (const Body &body : bodies(row(), unit())) {
        if (body.keyID == keyID)
            rects.append(body.rect);
    }
    return rects;
}

QVariantMap KeyCapBodyLayer::fill(const QString &keyID) const
{
    const std::optional<Placed> key = find(keyID);
    if (!key)
        return {};
    const KeyCapFill fill = fillOf(*key->cap);
    const KeyCapBodyInk ink = KeyCapBodyInk::of(fill);
    return {
        { QStringLiteral("solid"), fill.solid },
        { QStringLiteral("tint"), fill.tint },
        { QStringLiteral("color"), ink.color },
        { QStringLiteral("edge"), ink.edge },
    };
}

QString KeyCapBodyLayer::keyLook(const KeyCap &cap) const
{
    const KeyCapFill fill = fillOf(cap);
    // The 64-bit colour includes alpha, so one finger colour at opacity 0.10 and at 0.22 gives two
    // different strings.
    return QString::number(int(fill.solid)) + QLatin1Char(' ') + QString::number(quint64(fill.tint.rgba64()));
}

void KeyCapBodyLayer::paintKey(QPainter *painter, const Placed &key) const
{
    const KeyCapBodyInk ink = KeyCapBodyInk::of(fillOf(*key.cap));
    painter->setPen(Qt::NoPen);
    for (const Body &body : bodies(row(), unit())) {
        if (body.keyID != key.cap->id)
            continue;
        if (ink.edge.alpha() == 0) {
            painter->fillPath(keyCapBodyPath(body.rect, body.radius), ink.color);
            continue;
        }
        // The hairline inside the body's edge, then the fill within it taking the place of what
        // lies under it: the two meet without a seam where their antialiased edges overlap.
        painter->fillPath(keyCapBodyPath(body.rect, body.radius), ink.edge);
        // Confines the Source mode to this one fill; left on, it would make the next body's edge
        // replace what lies under it instead of blending.
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        // The radius shrinks by the same 1 as the sides, 6 becoming 5, so the inner corners stay
        // concentric with the outer ones; the clamp keeps a radius below 1 from turning negative.
        painter->fillPath(keyCapBodyPath(body.rect.adjusted(1, 1, -1, -1), std::max(0.0, body.radius - 1)), ink.color);
        painter->restore();
    }
}

} // namespace lexo
