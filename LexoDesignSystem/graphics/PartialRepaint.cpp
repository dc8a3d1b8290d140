/*
 * Tracks whether a whole repaint is pending for one item.
 */
#include "LexoDesignSystem/graphics/PartialRepaint.h"

#include <QQuickPaintedItem>
#include <QRectF>

namespace lexo {

PartialRepaint::PartialRepaint(QQuickPaintedItem *item)
    : m_item(item)
{
}

void PartialRepaint::area(const QRectF &area)
{
    if (!m_whole)
        m_item->update(area.toAlignedRect());
}

void PartialRepaint::whole()
{
    m_whole = true;
    m_item->update();
}

void PartialRepaint::synced(bool newNode)
{
    if (newNode)
        m_item->update();
    // Partial requests pass from here on; until the first sync they are dropped.
    m_whole = false;
}

} // namespace lexo
