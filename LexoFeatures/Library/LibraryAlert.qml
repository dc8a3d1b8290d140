pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Library

// A modal confirmation: title, message, a cancel button and, when labelled, a destructive one.
// Escape cancels.
LexoSheet {
    id: root

    property string title
    property string message
    property string destructiveLabel
    property string cancelLabel: LexoTexts.text("common.cancel")

    signal cancelled
    signal confirmed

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


    LexoSheetContainer {
        sheetWidth: "compact"
        // The sheet\'s own corners: the container would square them off.
        radius: LexoRadius.lg

        // The container centres its content: the column is as wide as the sheet and pads itself.
        Column {
            id: body

            width: 400
            padding: 24
            spacing: 12

            LexoText {
                objectName: root.objectName + ":title"
                width: body.width - 48
                wrapMode: Text.Wrap
                text: root.title
                textStyle: LexoTextStyle.headline
            }

            LexoText {
                objectName: root.objectName + ":message"
                width: body.width - 48
                wrapMode: Text.Wrap
                text: root.message
                color: LexoColor.onSurfaceVariant
            }

            Item {
                width: body.width - 48
                height: alertButtons.height

                Row {
                    id: alertButtons

                    anchors.right: parent.right
                    spacing: 8

                    LexoButton {
                        objectName: root.objectName + ":cancel"
                        label: root.cancelLabel
                        variant: "secondary"
                        size: "sm"
                        onClicked: root.cancelled()
                    }

                    LexoButton {
                        objectName: root.objectName + ":confirm"
                        visible: root.destructiveLabel.length > 0
                        label: root.destructiveLabel
                        variant: "danger"
                        size: "sm"
                        onClicked: root.confirmed()
                    }
                }
            }
        }
    }
}
