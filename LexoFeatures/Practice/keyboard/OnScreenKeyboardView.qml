pragma ComponentBehavior: Bound
import QtQuick
import Lexo.Features.Practice.Keyboard

// The typing drill's keyboard: the whole layout at the largest size that fits (at most 754 points
// wide, 14.5 : 5), centred, with the next key lit, the Shift key to hold tinted, and optionally the
// finger guide's hands lying between the key bodies and their legends. It takes no input.
Item {
    id: root

    // The default value when there is nothing to type.
    property keyTarget nextTarget
    property bool showHands: false

    readonly property int rowCount: layout.rows.length
    readonly property real keyboardWidth: Math.max(0, Math.min(root.width, root.height * 14.5 / root.rowCount, 754))
    // Points per key unit.
    readonly property real unit: root.keyboardWidth / 14.5
    readonly property string nextKeyID: root.nextTarget.keyID
    readonly property string shiftKeyID: root.nextTarget.needsShift ? root.nextTarget.shiftKeyID : ""

    // The arrow cluster's key, its row and how many key units lie before it in that row.
    readonly property var arrowsPlace: {
        const rows = layout.rows;
        for (let row = 0; row < rows.length; ++row) {
            let left = 0;
            for (const cap of rows[row]) {
                if (cap.face === KeyCapFormat.Face.arrows)
                    return { cap: cap, row: row, left: left };
                left += cap.widthUnits;
            }
        }
        return null;
    }

    implicitWidth: 754
    implicitHeight: Math.min(root.width > 0 ? root.width : 754, 754) * root.rowCount / 14.5

    KeyCapFormat {
        id: layout
    }

    Item {
        id: board

        objectName: "keyboard"
        x: (root.width - board.width) / 2
        y: (root.height - board.height) / 2
        width: root.keyboardWidth
        height: root.unit * root.rowCount

        // Every body's shadow, painted once for the key unit: the lit key never repaints it.
        KeyCapShadowLayer {
            id: shadows

            objectName: "keyboardShadows"
            x: -shadows.margin
            y: -shadows.margin
            width: board.width + 2 * shadows.margin
            height: board.height + 2 * shadows.margin
            unit: root.unit
        }

        // The bodies under the hands: each row's painted in one picture (a new next key or Shift
        // hint repaints only the keys it concerns).
        Item {
            objectName: "keyboardCaps"
            anchors.fill: parent

            Repeater {
                // Only builds: its delegates lie in its parent, so the repeater itself stays out of
                // the scene graph, which the renderer walks on every frame.
                visible: false

                model: root.rowCount

                delegate: KeyCapBodyLayer {
                    required property int index

                    objectName: "keyBodyRow:" + index
                    y: index * root.unit
                    width: board.width
                    height: root.unit
                    row: index
                    unit: root.unit
                    nextKeyID: root.nextKeyID
                    shiftKeyID: root.shiftKeyID
                }
            }
        }

        HandSilhouetteView {
            objectName: "keyboardHands"
            anchors.fill: parent
            visible: root.showHands
            unit: root.unit
            nextTarget: root.nextTarget
            restOpacity: 0.42
        }

        // The legends over the hands: each row's painted in one picture (a new next key repaints
        // only the keys it concerns), the arrow cluster's symbols as a key of their own.
        Item {
            objectName: "keyboardLegends"
            anchors.fill: parent

            Repeater {
                // Only builds: its delegates lie in its parent, so the repeater itself stays out of
                // the scene graph, which the renderer walks on every frame.
                visible: false

                model: root.rowCount

                delegate: KeyLegendLayer {
                    required property int index

                    objectName: "keyLegendRow:" + index
                    y: index * root.unit
                    width: board.width
                    height: root.unit
                    row: index
                    unit: root.unit
                    nextKeyID: root.nextKeyID
                }
            }

            KeyArrowLegend {
                x: root.arrowsPlace.left * root.unit
                y: root.arrowsPlace.row * root.unit
                cap: root.arrowsPlace.cap
                unit: root.unit
            }
        }
    }
}
