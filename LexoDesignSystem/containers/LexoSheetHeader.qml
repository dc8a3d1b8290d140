pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The title row of a sheet: the title at the leading edge and, at the trailing edge, an action
// ("完成" unless told otherwise) that emits `actionClicked`: a small ghost button, or with
// `actionStyle` "text" its label alone in the muted colour; no action with an empty `actionLabel`.
// As tall as the taller of the title and the action; its inner items are named after its own
// objectName (":title", ":action").
Item {
    id: root

    required property string title
    property string actionLabel: LexoTexts.text("common.done")
    // "button" or "text".
    property string actionStyle: "button"

    readonly property bool hasAction: root.actionLabel.length > 0

    signal actionClicked

    implicitHeight: Math.max(title.implicitHeight, root.hasAction ? (root.actionStyle === "text" ? textAction.implicitHeight : action.height) : 0)

    LexoText {
        id: title

        objectName: root.objectName + ":title"
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textStyle: LexoTextStyle.titleEmphasis
        color: LexoColor.onSurface
    }
    LexoButton {
        id: action

        objectName: action.visible ? root.objectName + ":action" : ""
        visible: root.hasAction && root.actionStyle !== "text"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: root.actionLabel
        variant: "ghost"
        size: "sm"
        onClicked: root.actionClicked()
    }
    LexoPressable {
        id: textAction

        objectName: textAction.visible ? root.objectName + ":action" : ""
        visible: root.hasAction && root.actionStyle === "text"
        anchors.right: parent.right
        anchors.verticalCenter: title.verticalCenter
        onClicked: root.actionClicked()

        LexoText {
            color: LexoColor.mutedText
            text: root.actionLabel
        }
    }
}
