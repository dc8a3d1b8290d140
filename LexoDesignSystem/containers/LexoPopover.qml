pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// A popover anchored to an item: opens below it (above when there is no room), closes on a click
// outside or Escape. Content goes inside as in any Popup, over the opaque panel surface.
Popup {
    id: root

    property Item anchorItem: null
    property real gap: LexoSpacing.xxs

    // Room between the anchor's bottom edge and the window's, less the gap and the margin; measured
    // as the popover opens (and when its own height changes), where the anchor then is.
    property real spaceBelow: Infinity

    parent: root.anchorItem
    x: 0
    y: !root.anchorItem ? 0
        : root.implicitHeight <= root.spaceBelow ? root.anchorItem.height + root.gap
        : -root.implicitHeight - root.gap
    onAboutToShow: root.measureSpaceBelow()

    function measureSpaceBelow() {
        const window = root.anchorItem ? root.anchorItem.Window.window : null;
        if (!window) {
            root.spaceBelow = Infinity;
            return;
        }
        const bottom = root.anchorItem.mapToItem(null, 0, root.anchorItem.height).y;
        root.spaceBelow = window.height - bottom - root.gap - root.margins;
    }
    padding: LexoSpacing.sm
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    margins: LexoSpacing.xs

    background: LexoSurfacePanel {
        objectName: "popoverSurface"
    }
}
