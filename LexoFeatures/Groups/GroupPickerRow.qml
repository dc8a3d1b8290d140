pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// One group of the picker as a button: the inbox icon before a system group's name, the name on one
// line, the word count with its suffix when the group carries one, and a chevron. The whole row takes
// the click.
LexoPressable {
    id: root

    readonly property real rowInset: 10

    // {id, name, isSystem, countText}
    required property var group

    implicitWidth: 200
    implicitHeight: Math.max(nameText.implicitHeight, 20) + 16
    focusRadius: LexoRadius.sm
    Accessible.name: root.group.name

    Rectangle {
        width: root.width
        height: root.height
        radius: LexoRadius.sm
        color: root.hovered ? LexoColor.subtleFill : "transparent"

        Row {
            x: root.rowInset
            width: parent.width - 2 * root.rowInset
            anchors.verticalCenter: parent.verticalCenter
            spacing: LexoSpacing.xs

            LexoSymbol {
                visible: root.group.isSystem
                anchors.verticalCenter: parent.verticalCenter
                symbol: "tray"
                size: 16
                color: LexoColor.primary
            }

            LexoText {
                id: nameText

                objectName: "groupRowName"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (root.group.isSystem ? 24 : 0) - (countText.visible ? countText.implicitWidth + 8 : 0) - 21
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.group.name
            }

            LexoText {
                id: countText

                objectName: "groupRowCount"
                visible: root.group.countText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                textStyle: LexoTextStyle.caption
                color: LexoColor.mutedText
                text: root.group.countText
            }

            LexoSymbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                size: 13
                color: LexoColor.mutedText
            }
        }
    }
}
