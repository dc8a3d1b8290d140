pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Library

// A sheet that asks for a group name: title, one field focused on open, an optional error line in
// the danger colour, then cancel and confirm. Confirm is disabled while the trimmed name is empty;
// Return confirms too, except on a blank name unless `returnConfirmsBlank`.
LexoSheet {
    id: root

    property string title
    property string placeholder
    property string confirmLabel
    property string name
    property bool busy: false
    property string errorText
    property bool returnConfirmsBlank: false
    readonly property bool blank: root.name.trim().length === 0

    signal nameEdited(string text)
    signal cancelled
    signal confirmed

    padding: 0
    closePolicy: Popup.NoAutoClose
    onOpened: field.forceActiveFocus()
    onVisibleChanged: {
        if (root.visible)
            root.open();
        else
            root.close();
    }


    LexoSheetContainer {
        sheetWidth: "regular"
        // The sheet\'s own corners: the container would square them off.
        radius: LexoRadius.lg

        // The container centres its content: the column is as wide as the sheet and pads itself.
        Column {
            id: body

            // The width inside the padding.
            readonly property real inner: body.width - body.leftPadding - body.rightPadding

            width: 440
            padding: LexoSpacing.xl
            spacing: LexoSpacing.md

            LexoText {
                objectName: root.objectName + ":title"
                width: body.inner
                text: root.title
                textStyle: LexoTextStyle.titleEmphasis
                wrapMode: Text.Wrap
            }

            LexoTextField {
                id: field

                objectName: root.objectName + ":field"
                width: body.inner
                placeholderText: root.placeholder
                text: root.name
                onTextEdited: root.nameEdited(field.text)
                onAccepted: {
                    if (!root.blank || root.returnConfirmsBlank)
                        root.confirmed();
                }
            }

            LexoText {
                objectName: root.objectName + ":error"
                visible: root.errorText.length > 0
                width: body.inner
                wrapMode: Text.Wrap
                text: root.errorText
                textStyle: LexoTextStyle.caption
                color: LexoColor.danger
            }

            Item {
                width: body.inner
                height: nameButtons.height

                Row {
                    id: nameButtons

                    anchors.right: parent.right
                    spacing: LexoSpacing.xs

                    LexoButton {
                        objectName: root.objectName + ":cancel"
                        label: LexoTexts.text("common.cancel")
                        variant: "ghost"
                        size: "sm"
                        onClicked: root.cancelled()
                    }

                    LexoButton {
                        objectName: root.objectName + ":confirm"
                        label: root.confirmLabel
                        variant: "primary"
                        size: "sm"
                        isLoading: root.busy
                        enabled: !root.blank
                        onClicked: root.confirmed()
                    }
                }
            }
        }
    }
}
