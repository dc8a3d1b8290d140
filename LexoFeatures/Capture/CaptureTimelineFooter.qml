pragma ComponentBehavior: Bound
import QtQuick
import Lexo.Features.Capture

// The end of the capture timeline's list: the live-turn slot, then the bottom sentinel, a clear
// spacer of `spacerHeight` plus the list's bottom inset of 12. The list makes it from this file (an
// inline footer of a bound file is refused by the list) and sets its inputs from outside.
Column {
    id: root

    property CaptureView view: null
    property real spacerHeight: 0
    // The live slot's height, its top inset included.
    readonly property real liveTurnHeight: slot.count > 0 ? slot.itemAt(0).implicitHeight : 0

    Repeater {
        id: slot

        model: root.view !== null ? 1 : 0

        delegate: CaptureLiveTurn {
            objectName: "liveSlot"
            width: root.width
            height: implicitHeight
            view: root.view
        }
    }

    Item {
        objectName: "bottomSentinel"
        width: root.width
        height: root.spacerHeight + 12
    }
}
