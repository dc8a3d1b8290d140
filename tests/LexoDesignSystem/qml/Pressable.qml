pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Item {
    id: root

    property int clicks: 0
    property int hoverWrites: 0

    LexoPressable {
        objectName: "pressable"
        x: 40
        y: 40
        width: 120
        height: 40
        onClicked: root.clicks += 1
        onHoveredChanged: root.hoverWrites += 1

        Rectangle {
            anchors.fill: parent
            radius: LexoRadius.sm
            color: LexoColor.primary
        }
    }
}
