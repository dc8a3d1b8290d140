pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A glass capsule with a leading view (the chip's children) and a label, in onSurfaceVariant that
// turns primary under the pointer; a leading view that follows binds to `contentColor`. Brightens
// by 0.04 under the pointer. No active state.
LexoPressable {
    id: root

    readonly property real iconGap: 6

    required property string label
    default property alias leading: leadingSlot.data
    readonly property color contentColor: root.hovered ? LexoColor.primary : LexoColor.onSurfaceVariant

    implicitWidth: row.implicitWidth + 2 * LexoSpacing.sm
    implicitHeight: row.implicitHeight + 12
    focusRadius: root.height / 2
    Accessible.name: root.label

    LexoShadowView {
        anchors.fill: parent
        cornerRadius: height / 2
        shadow: LexoShadow.small
    }

    LexoGlass {
        anchors.fill: parent
        radius: height / 2
        role: "floating"
    }

    Row {
        id: row

        x: LexoSpacing.sm
        y: 6
        spacing: root.iconGap

        Item {
            id: leadingSlot

            implicitWidth: leadingSlot.childrenRect.width
            implicitHeight: leadingSlot.childrenRect.height
            width: leadingSlot.implicitWidth
            height: leadingSlot.implicitHeight
            visible: leadingSlot.children.length > 0
            anchors.verticalCenter: parent.verticalCenter
        }

        LexoText {
            objectName: "actionChipLabel"
            text: root.label
            textStyle: LexoTextStyle.label
            color: root.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Rectangle {
        objectName: "chipHoverOverlay"
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, root.hovered ? 0.04 : 0)
    }
}
