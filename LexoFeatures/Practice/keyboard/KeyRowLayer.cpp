/*
 * Draws a row of keys by copying in one cached picture for each key and look, painting a picture
 * through the subclass only when it is first needed. Setters compare, store, ask for a whole or a
 * partial repaint and then signal. Key frames are laid out lazily from row and unit, and the
 * lookups, the partial repaints and the painting share them. The pictures are dropped as soon as
 * the row, the unit or the device transform differs from the one they were made for.
 */
#include "LexoFeatures/Practice/keyboard/KeyRowLayer.h"

#include "LexoFeatures/Practice/keyboard/KeyCapMetrics.h"
#include "LexoFeatures/Practice/keyboard/KeyboardLayout.h"

#include <QPainter>

namespace lexo {

KeyRowLayer::KeyRowLayer(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_repaint(this)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void KeyRowLayer::setRow(int row)
{
    if (m_row == row)
        return;
    m_row = row;
    m_repaint.whole();
    Q_EMIT rowChanged();
}

void KeyRowLayer::setUnit(double unit)
{
    if (m_unit == unit)
        return;
    m_unit = unit;
    m_repaint.whole();
    Q_EMIT unitChanged();
}

void KeyRowLayer::setNextKeyID(const QString &keyID)
{
    if (m_nextKeyID == keyID)
        return;
    // The old key's frame is requested before the id is overwritten, then the new one's. Without
    // the first request the old key would stay lit.
    repaintKey(m_nextKeyID);
    m_nextKeyID = keyID;
    repaintKey(m_nextKeyID);
    Q_EMIT nextKeyIDChanged();
}

void KeyRowLayer::repaintKey(const QString &keyID)
{
    if (const std::optional<Placed> key = find(keyID))
        m_repaint.area(key->frame);
}

KeyRowLayer::Painted KeyRowLayer::paintedKey(const Placed &key, const QTransform &device) const
{
    // A pixel of room for the antialiased edges; what two keys draw never meets.
    const QRect pixels = device.mapRect(key.frame).toAlignedRect().adjusted(-1, -1, 1, 1);
    Painted painted { QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), pixels.topLeft() };
    painted.image.fill(Qt::transparent);
    QPainter painter(&painted.image);
    // The device transform applies first, then the shift that brings the picture's corner to zero:
    // a key starting at device pixel 100 has its picture start at 99 and is drawn from 1.
    painter.setTransform(device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintKey(&painter, key);
    return painted;
}

void KeyRowLayer::paint(QPainter *painter)
{
    const QTransform device = painter->deviceTransform();
    if (m_paintedRow != m_row || m_paintedUnit != m_unit || m_paintedDevice != device) {
        m_painted.clear();
        m_paintedRow = m_row;
        m_paintedUnit = m_unit;
        m_paintedDevice = device;
    }
    // Only the keys in the part asked for: a new next key repaints its own frame and the old one's.
    const QRectF asked = painter->hasClipping() ? painter->clipBoundingRect() : QRectF(0, 0, width(), height());
    painter->save();
    // The pictures are already in device pixels, so the transform must go or they would be scaled
    // twice. The clip bounds were read before this because they are compared with frames in item
    // coordinates.
    painter->resetTransform();
    for (const Placed &key : placed()) {
        if (!key.frame.intersects(asked))
            continue;
        // The line break separates id from look, so the same key lit and unlit has two entries.
        const QString name = key.cap->id + QLatin1Char('\n') + keyLook(*key.cap);
        auto found = m_painted.constFind(name);
        if (found == m_painted.cend())
            found = m_painted.insert(name, paintedKey(key, device));
        painter->drawImage(found->at, found->image);
    }
    painter->restore();
}

void KeyRowLayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move alone leaves the picture valid.
    if (newGeometry.size() != oldGeometry.size())
        m_repaint.whole();
}

QSGNode *KeyRowLayer::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    // A null `oldNode` means the item has no scene graph node to update yet.
    m_repaint.synced(!oldNode);
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
}

const QList<KeyRowLayer::Placed> &KeyRowLayer::placed() const
{
    if (m_placedRow == m_row && m_placedUnit == m_unit)
        return m_placed;
    // Recorded before the range check, so a row or unit without keys is remembered as an empty
    // list too.
    m_placedRow = m_row;
    m_placedUnit = m_unit;
    m_placed.clear();
    const QList<QList<KeyCap>> &rows = KeyboardLayout::rows();
    if (m_row < 0 || m_row >= rows.size() || m_unit <= 0)
        return m_placed;
    const KeyCapMetrics metrics = KeyCapMetrics::forUnit(m_unit);
    double left = 0;
    for (const KeyCap &cap : rows[m_row]) {
        const double width = metrics.frameWidth(cap.widthUnits);
        // The pointer refers into the layout's own list, which has to outlive these entries.
        // Frames adjoin without gaps: at unit 50, a key 1.5 units wide spans 0 to 75 and the next
        // starts at 75.
        m_placed.append({ &cap, QRectF(left, 0, width, m_unit) });
        left += width;
    }
    return m_placed;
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
