pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// A popover anchored to an item: opens below it (above when there is no room), closes on a click
// outside or Escape. Content goes inside as in any Popup.
Popup {
    id: root

    property Item anchorItem: null
    property real gap: LexoSpacing.xxs

    parent: root.anchorItem
    x: 0
    y: root.anchorItem ? root.anchorItem.height + root.gap : 0
    padding: LexoSpacing.sm
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    margins: LexoSpacing.xs

    background: LexoGlass {
        role: 0 // LexoGlassRole floating
        radius: LexoRadius.md
    }
}
