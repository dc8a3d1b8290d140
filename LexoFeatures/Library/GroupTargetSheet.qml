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

        // The container centres its content: the column is as wide as the sheet and pads itself.
        Column {
            id: body

            width: 400
            padding: 16
            spacing: 2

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
                    width: body.width - 32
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
                x: body.width - 16 - width
                label: texts.string("common.cancel")
                variant: "ghost"
                size: "sm"
                onClicked: root.cancelled()
            }
        }
    }
}
