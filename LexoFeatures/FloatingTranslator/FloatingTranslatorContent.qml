pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Capture
import Lexo.Features.FloatingTranslator

// The floating panel's whole content: the translate screen over the panel's own capture view (or,
// in the China edition while there is no session, the notice that says so), a header strip at the
// top that moves the window when dragged (the timeline begins below it, so that nothing of it shows
// in the strip, the timeline's own edge fading it out where it scrolls away), the collapse and pin
// buttons at the top-left corner of the strip, and 6-point edges that resize the window. A drag of
// the window's background, wherever no control takes the press, moves the window too. Ctrl+Q quits
// Lexo, as from the main window.
Rectangle {
    id: root

    required property CaptureView view
    required property FloatingPinState pinState
    // The China edition's account model; null in the global edition.
    property AccountModel cnAccount: null
    readonly property bool sessionUnavailable: root.cnAccount !== null && !root.cnAccount.hasSession
    readonly property int edge: 6
    readonly property real scrimHeight: 54

    // The collapse button: the panel hides.
    signal collapse

    color: LexoColor.background

    // The translate screen's shortcuts act while a read-only text clicked in a card has the focus.
    LexoReadOnlyTextKeys {
        window: root.Window.window
    }

    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: Qt.quit()
    }

    // Under everything: the background, where a press no control takes can move the window.
    FloatingMoveArea {
        objectName: "floatingBackgroundMove"
        width: root.width
        height: root.height
    }

    Repeater {
        model: root.sessionUnavailable ? 0 : 1
        delegate: CaptureScreen {
            objectName: "floatingCaptureScreen"
            width: root.width
            height: root.height
            topInset: root.scrimHeight
            topClearance: root.scrimHeight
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

    // The header strip behind the buttons, on the panel's background: dragging it moves the window
    // whatever shows below; a click goes on to what lies below.
    FloatingMoveArea {
        objectName: "floatingScrim"
        width: root.width
        height: root.scrimHeight
    }

    FloatingTranslatorHeader {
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
            id: edgeArea

            required property var modelData

            objectName: "floatingResizeEdge"
            x: modelData.x
            y: modelData.y
            width: modelData.w
            height: modelData.h
            cursorShape: modelData.cursor
            onPressed: mouse => {
                const pointer = edgeArea.mapToItem(null, mouse.x, mouse.y);
                windowResize.resize(edgeArea.modelData.edges, Qt.point(pointer.x, pointer.y));
            }
        }
    }

    FloatingPanelMove {
        id: windowResize

        window: root.Window.window
    }
}
