pragma ComponentBehavior: Bound
import QtQuick
import Lexo.Features.FloatingTranslator

// Where a drag moves the floating panel's window: a press that no control above takes and that
// turns into a drag asks for one move, from the place it went down, so that the panel ends under
// the pointer. A click goes on to what lies below. The window system keeps the release that ends
// its move; the handlers here hear the press end once it took it (FloatingPanelMove), so that every
// press that drags asks again.
Item {
    id: root

    // One move per press: a move delivered for a press the window system has already taken must not
    // ask again, as a second request would start a move with the button up, which follows the
    // pointer until the next click. A tap handler hears each real press (a move never makes it
    // pressed).
    TapHandler {
        id: pressWatch

        onPressedChanged: {
            if (pressWatch.pressed)
                moveHandler.moveAsked = false;
        }
    }

    DragHandler {
        id: moveHandler

        // Whether the press that is down has asked for a move.
        property bool moveAsked: false

        target: null
        onActiveChanged: {
            if (!moveHandler.active || moveHandler.moveAsked)
                return;
            moveHandler.moveAsked = true;
            windowMove.start(moveHandler.centroid.scenePressPosition, moveHandler.centroid.scenePosition);
        }
    }

    FloatingPanelMove {
        id: windowMove

        window: root.Window.window
    }
}
