pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The close control in a sign-in sheet's top-right corner: a 16-point cross with 16 points of
// room around it, never disabled.
LexoPressable {
    id: root

    anchors.top: parent.top
    anchors.right: parent.right
    implicitWidth: 16 + 2 * LexoSpacing.md
    implicitHeight: 16 + 2 * LexoSpacing.md
    focusRadius: LexoRadius.sm
    Accessible.name: LexoTexts.text("common.close")

    Item {
        width: root.implicitWidth
        height: root.implicitHeight

        LexoSymbol {
            anchors.centerIn: parent
            symbol: "xmark"
            size: 16
            color: LexoColor.mutedText
        }
    }
}
