pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A soft shadow under a rounded shape: place it behind the shape with the same geometry. Drawn as a
// few widening translucent rounded rectangles, so it looks the same on every scene graph backend.
Item {
    id: root

    property var shadow: LexoShadow.small
    property real cornerRadius: 0

    // Every ring is drawn in the same colour.
    readonly property color ringColor: Qt.rgba(root.shadow.color.r, root.shadow.color.g, root.shadow.color.b, root.shadow.color.a / 2.5)

    // Four rings, innermost first, each an eighth of the shadow's radius wider than the one before.
    // Written out: a shadow sits under every card and capsule, and a repeater with its delegate
    // model costs more to make than the rings themselves.

    Rectangle {
        id: ring1

        readonly property real spread: root.shadow.radius * 1 / 8

        x: root.shadow.x - ring1.spread
        y: root.shadow.y - ring1.spread
        width: root.width + 2 * ring1.spread
        height: root.height + 2 * ring1.spread
        radius: root.cornerRadius + ring1.spread
        color: root.ringColor
    }

    Rectangle {
        id: ring2

        readonly property real spread: root.shadow.radius * 2 / 8

        x: root.shadow.x - ring2.spread
        y: root.shadow.y - ring2.spread
        width: root.width + 2 * ring2.spread
        height: root.height + 2 * ring2.spread
        radius: root.cornerRadius + ring2.spread
        color: root.ringColor
    }

    Rectangle {
        id: ring3

        readonly property real spread: root.shadow.radius * 3 / 8

        x: root.shadow.x - ring3.spread
        y: root.shadow.y - ring3.spread
        width: root.width + 2 * ring3.spread
        height: root.height + 2 * ring3.spread
        radius: root.cornerRadius + ring3.spread
        color: root.ringColor
    }

    Rectangle {
        id: ring4

        readonly property real spread: root.shadow.radius * 4 / 8

        x: root.shadow.x - ring4.spread
        y: root.shadow.y - ring4.spread
        width: root.width + 2 * ring4.spread
        height: root.height + 2 * ring4.spread
        radius: root.cornerRadius + ring4.spread
        color: root.ringColor
    }
}
