pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    property int clicks: 0
    property int secondClicks: 0
    property int hoverWrites: 0

    color: LexoColor.surface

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

    LexoPressable {
        objectName: "disabledPressable"
        x: 40
        y: 100
        enabled: false

        LexoText {
            text: "不可用"
            textStyle: LexoTextStyle.bodyStrong
            color: LexoColor.onSurfaceVariant
        }
    }

    LexoPressable {
        objectName: "secondPressable"
        x: 180
        y: 100
        onClicked: root.secondClicks += 1

        LexoText {
            text: "撤销"
            textStyle: LexoTextStyle.bodyStrong
            color: LexoColor.primary
        }
    }
}
