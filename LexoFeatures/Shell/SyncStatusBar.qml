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

    readonly property string presentation: root.viewModel.presentation
    readonly property bool shown: root.hasSession && root.presentation !== "silent"
    readonly property bool offersRetry: root.presentation === "degraded" || root.presentation === "offline"

    implicitWidth: capsule.width
    implicitHeight: capsule.height
    width: implicitWidth
    height: implicitHeight

    Component.onCompleted: root.viewModel.start()

    LexoGlass {
        id: capsule
        objectName: "syncCapsule"
        role: "floating"
        width: row.implicitWidth + 2 * 16
        height: row.implicitHeight + 2 * 10
        radius: height / 2
        visible: opacity > 0
        opacity: root.shown ? 1 : 0
        y: root.shown ? 0 : capsule.height + 16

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
            x: 16
            y: 10
            spacing: 8

            Item {
                width: 15
                height: label.height
                BusyIndicator {
                    objectName: "syncConnectingIndicator"
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    padding: 0
                    visible: root.presentation === "connecting"
                    running: visible
                }
                LexoSymbol {
                    objectName: "syncAlertIcon"
                    anchors.centerIn: parent
                    visible: root.offersRetry
                    symbol: "exclamationmark.triangle"
                    size: 15
                    color: root.presentation === "degraded" ? LexoColor.warning : LexoColor.mutedText
                }
            }
            LexoText {
                id: label
                objectName: "syncText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.presentation === "connecting" ? "连接中…"
                    : root.presentation === "degraded" ? "同步延迟 · 翻译仍可用"
                    : root.presentation === "offline" ? "离线 · 暂不跨设备同步" : ""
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
                Accessible.name: "重试"
                onClicked: root.viewModel.retry()
                LexoText {
                    text: "重试"
                    textStyle: LexoTextStyle.bodyStrong
                    color: LexoColor.primary
                }
            }
        }
    }
}
