pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// Draws a FeedbackCenter over a screen: its inline and toast messages in a column at the bottom
// centre, oldest on top, 8 points apart, `bottomPadding` above the bottom edge. Banners and dialogs
// stay in the list undrawn. Toasts rise in and fade, with LexoMotion.standard (none when motion
// is reduced). Fill the screen with it; it takes no input outside the toasts.
Item {
    id: root

    required property FeedbackCenter center
    property real bottomPadding: LexoSpacing.sm

    Column {
        id: column

        objectName: "feedbackColumn"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.bottomPadding
        spacing: 8

        add: Transition {
            enabled: LexoMotion.standard !== null
            NumberAnimation {
                property: "y"
                from: column.height
                duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0, 0, 1, 1, 1, 1]
            }
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0, 0, 1, 1, 1, 1]
            }
        }
        move: Transition {
            enabled: LexoMotion.standard !== null
            NumberAnimation {
                property: "y"
                duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0, 0, 1, 1, 1, 1]
            }
        }

        Repeater {
            model: root.center

            delegate: Item {
                id: entry

                required property string feedbackId
                required property string symbol
                required property color iconColor
                required property string message
                required property string actionLabel
                required property bool hasAction
                required property bool drawn

                objectName: "toast"
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                visible: entry.drawn
                width: toast.width
                height: toast.height

                LexoToastView {
                    id: toast

                    symbol: entry.symbol
                    iconColor: entry.iconColor
                    message: entry.message
                    actionLabel: entry.actionLabel
                    hasAction: entry.hasAction
                    maximumWidth: Math.max(root.width - 2 * LexoSpacing.md, 120)
                    onAction: root.center.runAction(entry.feedbackId)
                }
            }
        }
    }
}
