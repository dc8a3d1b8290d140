pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Capture
import Lexo.Features.FloatingTranslator

// The floating panel's whole content: the translate screen over the panel's own capture view (or,
// in the China edition while there is no session, the notice that says so), a translucent scrim at
// the top that moves the window when dragged and lets clicks through (the timeline rests below it,
// and begins below the buttons' row, so that none of it passes under them), the collapse and pin
// buttons at the top-left corner, and 6-point edges that resize the window.
Rectangle {
    id: root

    required property CaptureView view
    required property FloatingPinState pinState
    // The China edition's account model; null in the global edition.
    property AccountModel cnAccount: null
    readonly property bool sessionUnavailable: root.cnAccount !== null && !root.cnAccount.hasSession
    readonly property int edge: 6
    readonly property real scrimHeight: 54

    // The scrim in the colour of what it covers.
    function scrimColor(alpha: real): color {
        const base = root.sessionUnavailable ? LexoColor.surface : LexoColor.background;
        return Qt.rgba(base.r, base.g, base.b, alpha);
    }

    // The collapse button: the panel hides.
    signal collapse

    color: LexoColor.background

    // The translate screen's shortcuts act while a read-only text clicked in a card has the focus.
    LexoReadOnlyTextKeys {
        window: root.Window.window
    }

    Repeater {
        model: root.sessionUnavailable ? 0 : 1
        delegate: CaptureScreen {
            objectName: "floatingCaptureScreen"
            width: root.width
            height: root.height
            topInset: root.scrimHeight
            topClearance: scrim.timelineTop
            view: root.view
        }
    }

    Repeater {
        model: root.sessionUnavailable ? 1 : 0
        delegate: CnSessionUnavailablePlaceholder {
            objectName: "floatingSessionPlaceholder"
            width: root.width
            height: root.height
        }
    }

    // Behind the header buttons: the timeline, which begins below the buttons' row, fades out
    // under the rest of it. Dragging it moves the window; a click goes on to what lies below.
    Rectangle {
        id: scrim

        objectName: "floatingScrim"
        // Where the timeline begins: the foot of the buttons' row.
        readonly property real timelineTop: header.y + header.height
        width: root.width
        height: root.scrimHeight
        gradient: Gradient {
            GradientStop {
                position: 0
                color: root.scrimColor(0.92)
            }
            GradientStop {
                position: scrim.timelineTop / scrim.height
                color: root.scrimColor(0.92)
            }
            GradientStop {
                position: 1
                color: root.scrimColor(0)
            }
        }

        // One move per press: the window manager takes the release, and Qt 6.4, still holding the
        // press, delivers one more move that activates the handler again; a second request would
        // start a move with the button up, which follows the pointer until the next click. A tap
        // handler hears each real press (a move never makes it pressed).
        TapHandler {
            id: pressWatch

            onPressedChanged: {
                if (pressWatch.pressed)
                    moveHandler.moveAsked = false;
            }
        }

        DragHandler {
            id: moveHandler

            // Whether the press that is down has asked the window manager for a move.
            property bool moveAsked: false

            objectName: "floatingMoveHandler"
            target: null
            onActiveChanged: {
                if (!moveHandler.active || moveHandler.moveAsked || root.Window.window === null)
                    return;
                moveHandler.moveAsked = true;
                root.Window.window.startSystemMove();
            }
        }
    }

    FloatingTranslatorHeader {
        id: header

        x: LexoSpacing.sm
        y: LexoSpacing.sm
        pinState: root.pinState
        onCollapse: root.collapse()
    }

    // The resize edges and corners, each with its cursor.
    Repeater {
        model: [
            { edges: Qt.LeftEdge, x: 0, y: root.edge, w: root.edge, h: root.height - 2 * root.edge, cursor: Qt.SizeHorCursor },
            { edges: Qt.RightEdge, x: root.width - root.edge, y: root.edge, w: root.edge, h: root.height - 2 * root.edge, cursor: Qt.SizeHorCursor },
            { edges: Qt.TopEdge, x: root.edge, y: 0, w: root.width - 2 * root.edge, h: root.edge, cursor: Qt.SizeVerCursor },
            { edges: Qt.BottomEdge, x: root.edge, y: root.height - root.edge, w: root.width - 2 * root.edge, h: root.edge, cursor: Qt.SizeVerCursor },
            { edges: Qt.TopEdge | Qt.LeftEdge, x: 0, y: 0, w: root.edge, h: root.edge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.BottomEdge | Qt.RightEdge, x: root.width - root.edge, y: root.height - root.edge, w: root.edge, h: root.edge, cursor: Qt.SizeFDiagCursor },
            { edges: Qt.TopEdge | Qt.RightEdge, x: root.width - root.edge, y: 0, w: root.edge, h: root.edge, cursor: Qt.SizeBDiagCursor },
            { edges: Qt.BottomEdge | Qt.LeftEdge, x: 0, y: root.height - root.edge, w: root.edge, h: root.edge, cursor: Qt.SizeBDiagCursor }
        ]
        delegate: MouseArea {
            required property var modelData

            objectName: "floatingResizeEdge"
            x: modelData.x
            y: modelData.y
            width: modelData.w
            height: modelData.h
            cursorShape: modelData.cursor
            onPressed: {
                if (root.Window.window !== null)
                    root.Window.window.startSystemResize(modelData.edges);
            }
        }
    }
}
