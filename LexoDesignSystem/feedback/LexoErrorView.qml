pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// An error message with its suggestion (no line when empty) and a "重试" button, as a compact
// "banner" or a "panel" that fills its space. The button shows only when `canRetry` and the caller
// offers a retry (`hasRetryAction`); it emits `retryTriggered`. With `commandRetry`, Ctrl+R presses
// it while it shows.
Item {
    id: root

    readonly property real panelGap: 14
    readonly property real panelInset: 40
    readonly property real bannerIconSize: 20
    readonly property real panelIconSize: 40

    required property string message
    property string suggestion
    property bool canRetry: false
    property bool hasRetryAction: false
    property string errorStyle: "banner"
    property bool commandRetry: false

    readonly property bool isPanel: root.errorStyle === "panel"
    readonly property bool showsRetry: root.canRetry && root.hasRetryAction

    signal retryTriggered

    width: root.parent ? root.parent.width : root.implicitWidth
    height: root.isPanel && root.parent ? root.parent.height : root.implicitHeight
    implicitWidth: 320
    implicitHeight: root.isPanel ? panel.implicitHeight + 2 * root.panelInset : banner.implicitHeight + 2 * LexoSpacing.md

    Shortcut {
        sequence: "Ctrl+R"
        context: Qt.WindowShortcut
        enabled: root.commandRetry && root.showsRetry && root.visible
        onActivated: (root.isPanel ? panelRetry : bannerRetry).activate()
    }

    Rectangle {
        objectName: "errorBanner"
        visible: !root.isPanel
        anchors.fill: parent
        radius: LexoRadius.lg
        color: Qt.alpha(LexoColor.warningContainer, 0.5)

        Column {
            id: banner

            x: LexoSpacing.md
            y: LexoSpacing.md
            width: parent.width - 2 * LexoSpacing.md
            spacing: LexoSpacing.xs

            Row {
                spacing: LexoSpacing.xs
                width: parent.width

                LexoSymbol {
                    symbol: "exclamationmark.triangle"
                    size: root.bannerIconSize
                    color: LexoColor.warning
                    anchors.verticalCenter: parent.verticalCenter
                }

                LexoText {
                    objectName: "bannerMessage"
                    width: parent.width - root.bannerIconSize - parent.spacing
                    wrapMode: Text.Wrap
                    text: root.message
                    textStyle: LexoTextStyle.body
                    color: LexoColor.onSurface
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            LexoText {
                objectName: "bannerSuggestion"
                visible: root.suggestion.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: root.suggestion
                textStyle: LexoTextStyle.caption
                color: LexoColor.onSurfaceVariant
            }

            LexoButton {
                id: bannerRetry

                objectName: "bannerRetry"
                visible: root.showsRetry
                label: LexoTexts.text("common.retry")
                systemImage: "arrow.clockwise"
                variant: "secondary"
                size: "sm"
                onClicked: root.retryTriggered()
            }
        }
    }

    Column {
        id: panel

        objectName: "errorPanel"
        visible: root.isPanel
        anchors.centerIn: parent
        width: Math.max(0, root.width - 2 * root.panelInset)
        spacing: root.panelGap

        LexoSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "exclamationmark.triangle"
            size: root.panelIconSize
            color: LexoColor.warning
        }

        LexoText {
            objectName: "panelMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: LexoTextStyle.titleEmphasis
            color: LexoColor.onSurface
        }

        LexoText {
            objectName: "panelSuggestion"
            visible: root.suggestion.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.suggestion
            textStyle: LexoTextStyle.body
            color: LexoColor.onSurfaceVariant
        }

        LexoButton {
            id: panelRetry

            objectName: "panelRetry"
            visible: root.showsRetry
            anchors.horizontalCenter: parent.horizontalCenter
            label: LexoTexts.text("common.retry")
            systemImage: "arrow.clockwise"
            variant: "primary"
            size: "sm"
            onClicked: root.retryTriggered()
        }
    }
}
