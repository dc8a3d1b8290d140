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

        LexoSegmentedPicker {
            objectName: "shareLifetime"
            width: body.inner
            options: [{ value: false, label: LexoTexts.text("sharing.lifetimeLasting"), name: "shareLongLived" }, { value: true, label: LexoTexts.text("sharing.lifetimeSingle"), name: "shareSingleUse" }]
            selection: sheetState.singleUse
            onSelected: value => sheetState.singleUse = value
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
