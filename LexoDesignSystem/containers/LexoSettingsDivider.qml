pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The 1-point hairline between settings rows, popover blocks and menu sections, as wide as its
// parent offers.
Rectangle {
    id: root

    implicitWidth: root.parent ? root.parent.width : 0
    implicitHeight: 1
    width: root.implicitWidth
    height: 1
    color: LexoColor.subtleFill
}
