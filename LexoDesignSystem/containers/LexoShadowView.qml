pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A soft shadow under a rounded shape: place it behind the shape with the same geometry. Drawn as a
// few widening translucent rounded rectangles, so it looks the same on every scene graph backend.
Item {
    id: root

    property var shadow: LexoShadow.small
    property real cornerRadius: 0

    Repeater {
        model: 4

        delegate: Rectangle {
            id: ring

            required property int index
            readonly property real spread: root.shadow.radius * (ring.index + 1) / 8

            x: root.shadow.x - ring.spread
            y: root.shadow.y - ring.spread
            width: root.width + 2 * ring.spread
            height: root.height + 2 * ring.spread
            radius: root.cornerRadius + ring.spread
            color: Qt.rgba(root.shadow.color.r, root.shadow.color.g, root.shadow.color.b, root.shadow.color.a / 2.5)
        }
    }
}
