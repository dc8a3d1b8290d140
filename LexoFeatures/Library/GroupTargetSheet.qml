pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Library

// The groups a word can move to, one row each; a pick reports the group's id. The owner closes it.
LexoSheet {
    id: root

    property var groups: []

    signal picked(string id)
    signal cancelled

    padding: 0
    closePolicy: Popup.CloseOnEscape
    onVisibleChanged: {
        if (root.visible)
            root.open();
        else
            root.close();
    }
    // Escape, or the owner clearing what shows it: either way the owner's field ends up clear.
    onClosed: root.cancelled()

    LibraryTexts {
        id: texts
    }

    LexoSheetContainer {
        sheetWidth: "compact"

        Column {
            x: 16
            y: 16
            width: 400 - 32
            spacing: 2
            bottomPadding: 16

            LexoText {
                leftPadding: 8
                bottomPadding: 8
                text: texts.string("common.moveTo")
                textStyle: LexoTextStyle.headline
            }

            Repeater {
                model: root.groups

                delegate: LexoPressable {
                    id: target

                    required property var modelData

                    objectName: root.objectName + ":" + target.modelData.id
                    width: parent.width
                    implicitHeight: targetRow.implicitHeight + 16
                    onClicked: root.picked(target.modelData.id)

                    GroupRow {
                        id: targetRow

                        x: 10
                        y: 8
                        width: target.width - 20
                        group: target.modelData
                    }
                }
            }

            LexoButton {
                objectName: "moveTargetCancel"
                anchors.right: parent.right
                label: texts.string("common.cancel")
                variant: "ghost"
                size: "sm"
                onClicked: root.cancelled()
            }
        }
    }
}
