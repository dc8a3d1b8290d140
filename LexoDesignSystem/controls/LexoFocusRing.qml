pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The keyboard focus ring: a primary border standing `outset` outside the item it fills, its corners
// following the item's own (`cornerRadius`). Bind `visible` to the focus it shows.
Rectangle {
    id: root

    // How far the ring stands outside its item.
    readonly property real outset: 3
    // The corner radius of the item the ring surrounds.
    property real cornerRadius: 0

    anchors.fill: parent
    anchors.margins: -root.outset
    color: "transparent"
    radius: root.cornerRadius + root.outset
    border.width: LexoState.focusBorderWidth
    border.color: LexoColor.primary
}
