pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Sharing

// The sheet "管理我的分享": every share the user made with its pass-phrase, limit, status and counts;
// an active one can be revoked after a confirmation. Loads when shown; "完成" emits `dismissed`.
LexoSheetContainer {
    id: root

    readonly property real lineGap: 2

    required property LibrarySharing viewModel
    readonly property alias manageState: sheetState

    signal dismissed

    sheetWidth: "regular"
    sheetHeight: 460
    Component.onCompleted: sheetState.loadShares()

    ManageSharesSheetState {
        id: sheetState

        sharing: root.viewModel
    }

    Item {
        width: root.contentWidth
        height: root.sheetHeight

        Column {
            id: body

            x: LexoSpacing.xl
            y: LexoSpacing.xl
            width: root.contentWidth - 2 * LexoSpacing.xl
            height: root.sheetHeight - 2 * LexoSpacing.xl
            spacing: LexoSpacing.md

            LexoSheetHeader {
                id: header

                objectName: "manageHeader"
                width: body.width
                title: LexoTexts.text("sharing.manageTitle")
                onActionClicked: root.dismissed()
            }

            Item {
                id: content

                width: body.width
                height: body.height - header.height - body.spacing

                Column {
                    objectName: "manageError"
                    anchors.centerIn: parent
                    visible: sheetState.hasError
                    spacing: LexoSpacing.sm

                    LexoText {
                        objectName: "manageErrorText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: sheetState.error.message
                        textStyle: LexoTextStyle.body
                        color: LexoColor.onSurfaceVariant
                    }
                    LexoButton {
                        objectName: "manageRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: LexoTexts.text("common.retry")
                        variant: "secondary"
                        size: "sm"
                        enabled: sheetState.hasError
                        onClicked: sheetState.loadShares()
                    }
                }

                LexoSpinner {
                    objectName: "manageSpinner"
                    anchors.centerIn: parent
                    visible: !sheetState.hasError && !sheetState.loaded
                    running: visible
                    width: 24
                    height: 24
                }

                LexoText {
                    objectName: "manageEmpty"
                    anchors.centerIn: parent
                    width: content.width
                    horizontalAlignment: Text.AlignHCenter
                    visible: !sheetState.hasError && sheetState.loaded && sheetState.shares.length === 0
                    text: LexoTexts.text("sharing.manageEmpty")
                    textStyle: LexoTextStyle.body
                    color: LexoColor.onSurfaceVariant
                    wrapMode: Text.Wrap
                }

                ScrollView {
                    id: manageList

                    objectName: "manageList"
                    anchors.fill: parent
                    visible: !sheetState.hasError && sheetState.shares.length > 0
                    contentWidth: availableWidth

                    // Shown only while the rows overflow: a bar over a list that fits is a dead track.
                    ScrollBar.vertical.objectName: "manageScrollBar"
                    ScrollBar.vertical.policy: manageList.contentHeight > manageList.availableHeight + 0.5 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff

                    Column {
                        width: content.width - LexoSpacing.sm

                        Repeater {
                            model: sheetState.shares

                            delegate: Column {
                                id: shareRow

                                required property var modelData
                                required property int index
                                readonly property bool isRevoking: sheetState.revokingID === shareRow.modelData.shareId

                                objectName: "shareRow_" + shareRow.modelData.shareId
                                width: parent ? parent.width : 0

                                Rectangle {
                                    objectName: "shareRowDivider"
                                    visible: shareRow.index > 0
                                    width: shareRow.width
                                    height: visible ? LexoState.borderWidth + 2 * LexoSpacing.xxs : 0
                                    color: "transparent"

                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width
                                        height: LexoState.borderWidth
                                        color: LexoColor.divider
                                    }
                                }

                                Item {
                                    width: shareRow.width
                                    height: texts.implicitHeight + 12

                                    Column {
                                        id: texts

                                        anchors.left: parent.left
                                        anchors.right: revoke.visible ? revoke.left : parent.right
                                        anchors.rightMargin: LexoSpacing.sm
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: root.lineGap

                                        LexoText {
                                            objectName: "shareRowName"
                                            width: parent.width
                                            text: shareRow.modelData.libraryName
                                            textStyle: LexoTextStyle.body
                                            color: LexoColor.onSurface
                                            maximumLineCount: 1
                                            elide: Text.ElideRight
                                        }
                                        LexoText {
                                            objectName: "shareRowCode"
                                            width: parent.width
                                            text: shareRow.modelData.codeLine
                                            textStyle: LexoTextStyle.caption
                                            color: LexoColor.onSurfaceVariant
                                            elide: Text.ElideRight
                                        }
                                        LexoText {
                                            objectName: "shareRowCounts"
                                            width: parent.width
                                            text: shareRow.modelData.countsLine
                                            textStyle: LexoTextStyle.caption
                                            color: shareRow.modelData.active ? LexoColor.primary : LexoColor.onSurfaceVariant
                                            elide: Text.ElideRight
                                        }
                                    }

                                    LexoButton {
                                        id: revoke

                                        objectName: "shareRowRevoke"
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: shareRow.modelData.active
                                        label: LexoTexts.text("sharing.revoke")
                                        variant: "ghost"
                                        size: "sm"
                                        isLoading: shareRow.isRevoking
                                        enabled: shareRow.modelData.active && sheetState.revokingID.length === 0
                                        onClicked: sheetState.requestRevoke(shareRow.modelData.shareId)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

    }

    // Asks before a share is revoked.
    LexoAlert {
        objectName: "revokeConfirmation"
        shown: sheetState.confirming
        title: sheetState.confirmTitle
        message: LexoTexts.text("sharing.revokeMessage")
        actions: [{ text: LexoTexts.text("common.cancel"), role: "cancel" }, { text: LexoTexts.text("sharing.revokeShare"), role: "destructive", action: () => sheetState.confirmRevoke() }]
        onDismissed: sheetState.cancelRevoke()
    }
}
