pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Sharing

// The sheet "分享词库" for one group: the lifetime of the share, then the region's actions, each of
// which creates a fresh share and closes the sheet (`dismissed`); "管理我的分享 ›" closes it and asks
// for the manage sheet (`dismissed`, then `manageRequested`). The sharing popup is asked for through
// the library model's `sharingPickerRequested`.
LexoSheetContainer {
    id: root

    readonly property real segmentInset: 2

    required property LibrarySharing viewModel
    required property string groupId
    required property string groupName
    // The group's word count; 0 when it has none.
    property int wordCount: 0
    // "cn" or "intl".
    required property string region
    property bool offersManage: true
    readonly property alias shareState: sheetState

    signal dismissed
    signal manageRequested

    sheetWidth: "compact"

    ShareLibrarySheetState {
        id: sheetState

        sharing: root.viewModel
        groupId: root.groupId
        groupName: root.groupName
        wordCount: root.wordCount
        region: root.region
        onDismissed: root.dismissed()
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

        LexoSheetHeader {
            objectName: "shareHeader"
            width: body.inner
            title: LexoTexts.text("common.shareGroup")
            onActionClicked: root.dismissed()
        }

        Column {
            width: body.inner
            spacing: LexoSpacing.xxs

            LexoText {
                objectName: "shareSummary"
                width: body.inner
                text: sheetState.summaryLine
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurface
                wrapMode: Text.Wrap
            }
            LexoText {
                width: body.inner
                text: LexoTexts.text("sharing.shareScope")
                textStyle: LexoTextStyle.caption
                color: LexoColor.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            id: lifetime

            objectName: "shareLifetime"
            width: body.inner
            height: 32
            radius: LexoRadius.sm
            color: LexoColor.surfaceContainer

            Row {
                anchors.fill: parent
                anchors.margins: root.segmentInset

                Repeater {
                    model: [{ single: false, label: LexoTexts.text("sharing.lifetimeLasting") }, { single: true, label: LexoTexts.text("sharing.lifetimeSingle") }]

                    delegate: LexoPressable {
                        id: segment

                        required property var modelData
                        readonly property bool isActive: sheetState.singleUse === segment.modelData.single

                        objectName: segment.modelData.single ? "shareSingleUse" : "shareLongLived"
                        width: (lifetime.width - 2 * root.segmentInset) / 2
                        height: lifetime.height - 2 * root.segmentInset
                        focusRadius: LexoRadius.xs
                        Accessible.name: segment.modelData.label
                        onClicked: sheetState.singleUse = segment.modelData.single

                        Rectangle {
                            anchors.fill: parent
                            radius: LexoRadius.xs
                            color: segment.isActive ? LexoColor.surface : "transparent"
                            border.width: segment.isActive ? LexoState.borderWidth : 0
                            border.color: LexoColor.outlineVariant
                        }
                        LexoText {
                            anchors.centerIn: parent
                            text: segment.modelData.label
                            textStyle: segment.isActive ? LexoTextStyle.label : LexoTextStyle.caption
                            color: segment.isActive ? LexoColor.onSurface : LexoColor.onSurfaceVariant
                        }
                    }
                }
            }
        }

        LexoText {
            objectName: "shareSingleUseNote"
            width: body.inner
            visible: sheetState.singleUse
            text: LexoTexts.text("sharing.singleUseNote")
            textStyle: LexoTextStyle.caption
            color: LexoColor.onSurfaceVariant
            wrapMode: Text.Wrap
        }

        Column {
            width: body.inner
            spacing: LexoSpacing.xs

            Repeater {
                model: sheetState.actions

                delegate: LexoButton {
                    id: actionButton

                    required property var modelData

                    objectName: "shareAction_" + actionButton.modelData.action
                    label: actionButton.modelData.label
                    variant: actionButton.modelData.variant
                    size: "md"
                    fullWidth: true
                    isLoading: sheetState.working === actionButton.modelData.action
                    enabled: sheetState.working.length === 0
                    onClicked: sheetState.share(actionButton.modelData.action)
                }
            }
        }

        LexoPressable {
            objectName: "shareManage"
            visible: root.offersManage
            enabled: root.offersManage
            width: body.inner
            implicitHeight: manageLabel.implicitHeight + LexoSpacing.xxs
            Accessible.name: manageLabel.text
            onClicked: {
                root.dismissed();
                root.manageRequested();
            }

            LexoText {
                id: manageLabel

                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                text: LexoTexts.text("sharing.manageLink")
                textStyle: LexoTextStyle.caption
                color: LexoColor.primary
            }
        }
    }
}
