pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A round symbol button of the practice toolbar; `lit` marks a mode that is on.
LexoPressable {
    id: root

    required property string symbol
    required property string help
    property bool lit: false
    property real symbolSize: 16

    implicitWidth: 32
    implicitHeight: 32
    focusRadius: LexoRadius.lg
    Accessible.name: root.help
    Accessible.checkable: root.lit
    toolTip: root.help

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.lit ? Qt.alpha(LexoColor.primary, 0.16)
            : root.hovered && root.enabled ? Qt.alpha(LexoColor.onSurface, LexoState.hoverOpacity) : "transparent"
    }
    LexoSymbol {
        anchors.centerIn: parent
        symbol: root.symbol
        size: root.symbolSize
        color: !root.enabled ? LexoColor.mutedText : root.lit ? LexoColor.primary : LexoColor.onSurface
        opacity: root.enabled ? 1 : 0.5
    }
}
