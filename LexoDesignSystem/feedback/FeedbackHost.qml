pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// Draws a FeedbackCenter over a screen: its inline and toast messages in a column at the bottom
// centre, oldest on top, 8 points apart, `bottomPadding` above the bottom edge. Banners and dialogs
// stay in the list undrawn. Toasts rise in and fade, and sink out and fade as they leave, with
// LexoMotion.standard (none when motion is reduced). Fill the screen with it; it takes no input
// outside the toasts. The toasts lie above the window's sheets and their dimming, their buttons
// clickable: a toast that a sheet's own action posts (a share revoked from the list of shares)
// shows over that sheet.
Item {
    id: root

    required property FeedbackCenter center
    property real bottomPadding: LexoSpacing.sm
    // Leaving toasts still on their way out.
    property int leaving: 0

    // A popup as large as the toasts alone, so the screen around them takes clicks as before; above
    // the sheets (whose z is 0) and shown only while the screen is.
    Popup {
        id: layer

        objectName: "feedbackLayer"
        x: (root.width - layer.width) / 2
        y: root.height - root.bottomPadding - layer.height
        z: 1
        width: column.width
        height: column.height
        padding: 0
        modal: false
        dim: false
        focus: false
        closePolicy: Popup.NoAutoClose
        background: null
        visible: root.visible && (entries.count > 0 || root.leaving > 0)

        Column {
            id: column

            objectName: "feedbackColumn"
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
                const at = entry.mapToItem(column, 0, 0);
                // In the layer, above the sheets, but held by the host, which outlives it.
                leavingToast.createObject(root, {
                    parent: layer.contentItem,
                    rise: column.height - at.y,
                    symbol: entry.symbol,
                    iconColor: entry.iconColor,
                    message: entry.message,
                    actionLabel: entry.actionLabel,
                    hasAction: entry.hasAction,
                    maximumWidth: Math.max(root.width - 2 * LexoSpacing.md, 120)
                });
            }
        }
    }

    Component {
        id: leavingToast

        LexoToastView {
            id: ghost

            // How far its top stands above the column's foot, where it sinks to. The layer shrinks
            // at once around the toasts that stay, its foot and centre in place: measured from
            // there, the copy stays where it stood.
            required property real rise

            objectName: "leavingToast"
            x: (column.width - ghost.width) / 2
            y: column.height - ghost.rise
            enabled: false
            Accessible.ignored: true
            Component.onCompleted: root.leaving += 1
            Component.onDestruction: root.leaving -= 1

            ParallelAnimation {
                running: true
                onFinished: ghost.destroy()

                NumberAnimation {
                    target: ghost
                    property: "rise"
                    to: 0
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
