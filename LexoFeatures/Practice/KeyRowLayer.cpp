/*
 * Works out where the keys of one keyboard row lie and which part of the row to repaint. A change
 * of row, unit or size asks for the whole row, a new next key only for the frames of the old and
 * the new one. m_repaintAll ties the two together: repaintAll() raises it, repaintKey() yields to
 * it, and updatePaintNode() lowers it.
 */
#include "LexoFeatures/Practice/KeyRowLayer.h"

#include "LexoFeatures/Practice/KeyCapMetrics.h"
#include "LexoFeatures/Practice/KeyboardLayout.h"

#include <QPainter>

namespace lexo {

KeyRowLayer::KeyRowLayer(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void KeyRowLayer::setRow(int row)
{
    if (m_row == row)
        return;
    m_row = row;
    repaintAll();
    Q_EMIT rowChanged();
}

void KeyRowLayer::setUnit(double unit)
{
    if (m_unit == unit)
        return;
    m_unit = unit;
    repaintAll();
    Q_EMIT unitChanged();
}

void KeyRowLayer::setNextKeyID(const QString &keyID)
{
    if (m_nextKeyID == keyID)
        return;
    // The old key has to be asked for before its id is overwritten, or it would keep its
    // highlighted look.
    repaintKey(m_nextKeyID);
    m_nextKeyID = keyID;
    repaintKey(m_nextKeyID);
    Q_EMIT nextKeyIDChanged();
}

// A painted item asked to repaint a part after it was asked to repaint whole (an empty rectangle)
// repaints only that part, so a key's repaint waits for the whole row's.
void KeyRowLayer::repaintKey(const QString &keyID)
{
    if (m_repaintAll)
        return;
    // Rounded outwards, since frames may have fractional edges: 37.5 to 112.5 becomes 37 to 113,
    // so no edge pixel stays stale.
    if (const std::optional<Placed> key = find(keyID))
        update(key->frame.toAlignedRect());
}

void KeyRowLayer::repaintAll()
{
    m_repaintAll = true;
    update();
}

QRectF KeyRowLayer::askedPart(QPainter *painter) const
{
    return painter->hasClipping() ? painter->clipBoundingRect() : QRectF(0, 0, width(), height());
}

void KeyRowLayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        repaintAll();
}

QSGNode *KeyRowLayer::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    // A new node (a new scene graph) has no picture yet: it is painted whole.
    if (!oldNode)
        update();
    // Lowered as the pending request reaches the base class; left up, it would make repaintKey()
    // drop each later key change.
    m_repaintAll = false;
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
}

QList<KeyRowLayer::Placed> KeyRowLayer::placed() const
{
    const QList<QList<KeyCap>> &rows = KeyboardLayout::rows();
    if (m_row < 0 || m_row >= rows.size() || m_unit <= 0)
        return {};
    const KeyCapMetrics metrics = KeyCapMetrics::forUnit(m_unit);
    QList<Placed> keys;
    double left = 0;
    for (const KeyCap &cap : rows[m_row]) {
        const double width = metrics.frameWidth(cap.widthUnits);
        // Points into the layout's own list, not a copy. Widths of 50 and 75 put the first keys at
        // 0 and 50 and the next at 125.
        keys.append({ &cap, QRectF(left, 0, width, m_unit) });
        left += width;
    }
    return keys;
}

std::optional<KeyRowLayer::Placed> KeyRowLayer::find(const QString &keyID) const
{
    if (keyID.isEmpty())
        return std::nullopt;
    for (const Placed &key : placed()) {
        if (key.cap->id == keyID)
            return key;
    }
    return std::nullopt;
}

// Empty while the unit is not positive, even for a valid row, because placed() then yields
// nothing.
QStringList KeyRowLayer::keyIDs() const
{
    QStringList ids;
    for (const Placed &key : placed())
        ids.append(key.cap->id);
    return ids;
}

QRectF KeyRowLayer::keyRect(const QString &keyID) const
{
    const std::optional<Placed> key = find(keyID);
    return key ? key->frame : QRectF();
}

} // namespace lexo
