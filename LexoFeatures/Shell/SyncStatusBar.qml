pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Shell

// The sync-status capsule of the window's bottom-right corner: shown only with a session and while
// the live sync is connecting, late or offline, with a retry for the last two. It comes in from the
// bottom edge with a fade (at once under reduce motion).
Item {
    id: root

    required property SyncStatusBarViewModel viewModel
    required property bool hasSession

    readonly property int presentation: root.viewModel.presentation
    readonly property bool shown: root.hasSession && root.presentation !== SyncStatusBarViewModel.Presentation.silent
    // What the capsule draws: the presentation while it shows, the last one shown while hidden.
    // Behind a hidden capsule (no session) every reconnect attempt would otherwise change its label
    // and have the window draw a frame.
    property int drawnPresentation: SyncStatusBarViewModel.Presentation.silent
    readonly property bool offersRetry: root.drawnPresentation === SyncStatusBarViewModel.Presentation.degraded || root.drawnPresentation === SyncStatusBarViewModel.Presentation.offline

    function followPresentation() {
        if (root.shown)
            root.drawnPresentation = root.presentation;
    }
    onPresentationChanged: root.followPresentation()
    onShownChanged: root.followPresentation()

    implicitWidth: capsule.width
    implicitHeight: capsule.height
    width: implicitWidth
    height: implicitHeight

    Component.onCompleted: {
        root.followPresentation();
        root.viewModel.start();
    }

    LexoGlass {
        id: capsule
        objectName: "syncCapsule"
        role: "floating"
        width: row.implicitWidth + 2 * 16
        height: row.implicitHeight + 2 * 10
        radius: height / 2
        visible: opacity > 0
        opacity: root.shown ? 1 : 0
        y: root.shown ? 0 : capsule.height + LexoSpacing.md

        Behavior on opacity {
            enabled: LexoMotion.standard !== null
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
        Behavior on y {
            enabled: LexoMotion.standard !== null
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }

        Row {
            id: row
            x: LexoSpacing.md
            y: 10
            spacing: LexoSpacing.xs

            Item {
                width: 15
                height: label.height
                LexoSpinner {
                    objectName: "syncConnectingIndicator"
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    padding: 0
                    visible: root.drawnPresentation === SyncStatusBarViewModel.Presentation.connecting
                    running: visible
                }
                LexoSymbol {
                    objectName: "syncAlertIcon"
                    anchors.centerIn: parent
                    visible: root.offersRetry
                    symbol: "exclamationmark.triangle"
                    size: 15
                    color: root.drawnPresentation === SyncStatusBarViewModel.Presentation.degraded ? LexoColor.warning : LexoColor.mutedText
                }
            }
            LexoText {
                id: label
                objectName: "syncText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.drawnPresentation === SyncStatusBarViewModel.Presentation.connecting ? LexoTexts.text("shell.syncConnecting")
                    : root.drawnPresentation === SyncStatusBarViewModel.Presentation.degraded ? LexoTexts.text(root.viewModel.backendUnreachable ? "shell.syncDelayed" : "shell.syncDegraded")
                    : root.drawnPresentation === SyncStatusBarViewModel.Presentation.offline ? LexoTexts.text("shell.syncOffline") : ""
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurface
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            LexoPressable {
                id: retry
                objectName: "syncRetry"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.offersRetry
                Accessible.name: LexoTexts.text("common.retry")
                onClicked: root.viewModel.retry()
                LexoText {
                    text: LexoTexts.text("common.retry")
                    textStyle: LexoTextStyle.bodyStrong
                    color: LexoColor.primary
                }
            }
        }
    }
}
