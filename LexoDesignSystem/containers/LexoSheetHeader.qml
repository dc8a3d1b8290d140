pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The title row of a sheet: the title at the leading edge and, at the trailing edge, a small ghost
// button ("完成" unless told otherwise) that emits `actionClicked`. As tall as the button; its inner
// items are named after its own objectName (":title", ":action"). An empty `actionLabel` leaves the
// button out (a sheet that closes from its corner): the row is then as tall as the title.
Item {
    id: root

    required property string title
    property string actionLabel: LexoTexts.text("common.done")

    signal actionClicked

    implicitHeight: root.actionLabel.length > 0 ? action.height : titleText.implicitHeight

    LexoText {
        id: titleText

        objectName: root.objectName + ":title"
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textStyle: LexoTextStyle.titleEmphasis
        color: LexoColor.onSurface
    }
    LexoButton {
        id: action

        objectName: root.objectName + ":action"
        anchors.right: parent.right
        visible: root.actionLabel.length > 0
        label: root.actionLabel
        variant: "ghost"
        size: "sm"
        onClicked: root.actionClicked()
    }
}
