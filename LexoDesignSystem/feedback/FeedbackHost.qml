pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// Draws a FeedbackCenter over a screen: its inline and toast messages in a column at the bottom
// centre, oldest on top, 8 points apart, `bottomPadding` above the bottom edge. Banners and dialogs
// stay in the list undrawn. Toasts rise in and fade, and sink out and fade as they leave, with
// LexoMotion.standard (none when motion is reduced). Fill the screen with it; it takes no input
// outside the toasts.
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
        spacing: LexoSpacing.xs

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
            id: entries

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

    // A toast that leaves is gone from the list at once; a copy of it, without input, finishes the
    // way out from where it stood while the others close the gap.
    Connections {
        target: root.center

        function onRowsAboutToBeRemoved(parent: var, first: int, last: int) {
            if (LexoMotion.standard === null)
                return;
            for (let row = first; row <= last; ++row) {
                const entry = entries.itemAt(row);
                if (entry === null || !entry.visible)
                    continue;
                const at = entry.mapToItem(root, 0, 0);
                leavingToast.createObject(root, {
                    x: at.x,
                    y: at.y,
                    symbol: entry.symbol,
                    iconColor: entry.iconColor,
                    message: entry.message,
                    actionLabel: entry.actionLabel,
                    hasAction: entry.hasAction,
                    maximumWidth: Math.max(root.width - 2 * LexoSpacing.md, 120),
                    sinkTo: column.y + column.height
                });
            }
        }
    }

    Component {
        id: leavingToast

        LexoToastView {
            id: ghost

            required property real sinkTo

            objectName: "leavingToast"
            enabled: false
            Accessible.ignored: true

            ParallelAnimation {
                running: true
                onFinished: ghost.destroy()

                NumberAnimation {
                    target: ghost
                    property: "y"
                    to: ghost.sinkTo
                    duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0, 0, 1, 1, 1, 1]
                }
                NumberAnimation {
                    target: ghost
                    property: "opacity"
                    to: 0
                    duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0, 0, 1, 1, 1, 1]
                }
            }
        }
    }
}
