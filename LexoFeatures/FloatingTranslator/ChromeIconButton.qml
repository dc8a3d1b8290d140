pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A bare icon button of the floating panel's header: a 15-point symbol in a 24 × 24 square, in
// `tint` when one is given, else the surface colour while hovered and the variant colour otherwise.
// Hovering shows `help` as its tooltip; `name` is what assistive technology reads.
LexoPressable {
    id: root

    required property string symbol
    required property string help
    required property string name
    property color tint: "transparent"
    readonly property bool tinted: root.tint.a > 0

    width: 24
    height: 24
    focusRadius: LexoRadius.sm
    Accessible.name: root.name
    toolTip: root.help

    Item {
        width: 24
        height: 24

        LexoSymbol {
            objectName: "chromeIconSymbol"
            anchors.centerIn: parent
            symbol: root.symbol
            size: 15
            color: root.tinted ? root.tint : root.hovered ? LexoColor.onSurface : LexoColor.onSurfaceVariant
        }
    }
}
