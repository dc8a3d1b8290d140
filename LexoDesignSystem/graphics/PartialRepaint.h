#pragma once

class QQuickPaintedItem;
class QRectF;

namespace lexo {

// The repaints a painted item asks for: whole, or a part at a time. A painted item asked to repaint
// a part after it was asked to repaint whole (an empty rectangle) repaints only that part, so a part
// asked for while a whole repaint is pending is dropped: the whole repaint covers it.
class PartialRepaint {
public:
    explicit PartialRepaint(QQuickPaintedItem *item);

    // Repaints `area` (item coordinates), unless a whole repaint is pending.
    void area(const QRectF &area);
    void whole();
    // Called from the item's updatePaintNode, before QQuickPaintedItem's: a new node (a new scene
    // graph) has no picture yet and is painted whole; what was asked for so far is now being drawn.
    void synced(bool newNode);

private:
    QQuickPaintedItem *m_item;
    bool m_whole = true;
};

} // namespace lexo
