pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Sharing

// The sheet "凭口令提取词库": paste a pass-phrase or share link, see what the share holds, extract it
// into the user's libraries. Opened with an `initialInput` (a share link the system opened) it
// previews at once. Emits `dismissed` on "取消" and after a successful extraction.
LexoSheetContainer {
    id: root

    readonly property real previewLineGap: 6

    required property LibrarySharing viewModel
    property string initialInput: ""
    readonly property alias importState: sheetState

    signal dismissed

    sheetWidth: "regular"
    Component.onCompleted: sheetState.start()

    ImportLibrarySheetState {
        id: sheetState

        sharing: root.viewModel
        initialInput: root.initialInput
        onDismissed: root.dismissed()
        onFocusFieldRequested: field.forceActiveFocus()
    }

    Column {
        id: body

        readonly property real inner: root.contentWidth - 2 * LexoSpacing.xl

        width: root.contentWidth
        leftPadding: LexoSpacing.xl
        rightPadding: LexoSpacing.xl
        topPadding: LexoSpacing.xl
        bottomPadding: LexoSpacing.xl
        spacing: LexoSpacing.md

        // The title alone: cancelling is a button of the form below.
        LexoSheetHeader {
            objectName: "importHeader"
            width: body.inner
            title: LexoTexts.text("sharing.importTitle")
            actionLabel: ""
        }

        LexoTextField {
            id: field

            objectName: "importField"
            visible: !sheetState.hasPreview
            width: body.inner
            placeholderText: LexoTexts.text("sharing.importPlaceholder")
            text: sheetState.input
            onTextEdited: sheetState.input = field.text
            onAccepted: sheetState.fetchPreview()
        }

        Column {
            objectName: "importPreview"
            visible: sheetState.hasPreview
            width: body.inner
            spacing: LexoSpacing.xxs

            LexoText {
                objectName: "importName"
                width: body.inner
                text: sheetState.previewName
                textStyle: LexoTextStyle.headline
                color: LexoColor.onSurface
                wrapMode: Text.Wrap
            }
            LexoText {
                objectName: "importOwner"
                width: body.inner
                text: sheetState.ownerLine
                textStyle: LexoTextStyle.caption
                color: LexoColor.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            objectName: "importCard"
            visible: sheetState.hasPreview
            width: body.inner
            height: words.implicitHeight + 2 * LexoSpacing.sm
            radius: LexoRadius.sm
            color: LexoColor.surfaceContainer

            Column {
                id: words

                x: LexoSpacing.sm
                y: LexoSpacing.sm
                width: parent.width - 2 * LexoSpacing.sm
                spacing: root.previewLineGap

                Repeater {
                    model: sheetState.previewWords

                    delegate: Row {
                        id: wordRow

                        required property var modelData
                        required property int index

                        objectName: "importWord" + wordRow.index
                        width: words.width
                        spacing: LexoSpacing.xs

                        LexoText {
                            id: content

                            objectName: "importWordContent"
                            width: Math.min(content.implicitWidth, words.width * 0.6)
                            text: wordRow.modelData.content
                            textStyle: LexoTextStyle.body
                            color: LexoColor.onSurface
                            wrapMode: Text.Wrap
                        }
                        LexoText {
                            id: translation

                            objectName: "importWordTranslation"
                            width: words.width - content.width - LexoSpacing.xs
                            y: content.baselineOffset - translation.baselineOffset
                            text: wordRow.modelData.primaryTranslation
                            textStyle: LexoTextStyle.caption
                            color: LexoColor.onSurfaceVariant
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                }

                LexoText {
                    objectName: "importMore"
                    visible: sheetState.moreLine.length > 0
                    text: sheetState.moreLine
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                }
            }
        }

        LexoText {
            objectName: "importNote"
            visible: sheetState.hasPreview
            width: body.inner
            text: LexoTexts.text("sharing.importNote")
            textStyle: LexoTextStyle.caption
            color: LexoColor.onSurfaceVariant
            wrapMode: Text.Wrap
        }

        LexoText {
            objectName: "importError"
            visible: sheetState.hasError
            width: body.inner
            text: sheetState.error.message
            textStyle: LexoTextStyle.caption
            color: LexoColor.danger
            wrapMode: Text.Wrap
        }

        Item {
            objectName: "importInputButtons"
            visible: !sheetState.hasPreview
            width: body.inner
            height: lookUp.height

            LexoButton {
                objectName: "importPaste"
                label: LexoTexts.text("sharing.pasteFromClipboard")
                variant: "ghost"
                size: "sm"
                onClicked: sheetState.pasteFromClipboard()
            }
            Row {
                anchors.right: parent.right
                spacing: LexoSpacing.xs

                LexoButton {
                    objectName: "importCancel"
                    label: LexoTexts.text("common.cancel")
                    variant: "ghost"
                    size: "sm"
                    onClicked: root.dismissed()
                }
                LexoButton {
                    id: lookUp

                    objectName: "importLookUp"
                    label: LexoTexts.text("sharing.previewLibrary")
                    variant: "primary"
                    size: "sm"
                    isLoading: sheetState.isLoading
                    enabled: sheetState.canPreview
                    onClicked: sheetState.fetchPreview()
                }
            }
        }

        Item {
            objectName: "importPreviewButtons"
            visible: sheetState.hasPreview
            width: body.inner
            height: extract.height

            LexoButton {
                objectName: "importAnother"
                label: LexoTexts.text("sharing.anotherCode")
                variant: "ghost"
                size: "sm"
                onClicked: sheetState.useAnotherCode()
            }
            LexoButton {
                id: extract

                objectName: "importExtract"
                anchors.right: parent.right
                label: LexoTexts.text("sharing.extract")
                variant: "primary"
                size: "sm"
                isLoading: sheetState.isLoading
                enabled: !sheetState.isLoading
                onClicked: sheetState.performImport()
            }
        }
    }
}
