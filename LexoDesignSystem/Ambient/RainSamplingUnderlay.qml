pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Lexo.DesignSystem.Ambient

// The rain's backdrop built from plain items (gradient, radial blobs, veil), which every renderer
// draws, with the baked, blurred backdrop laid over it once that exists. With `drops` (a renderer
// that runs no shader) the bake carries the rain's still frame.
Item {
    id: root

    property bool drops: false

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.922, 0.91, 0.871, 1) }
            GradientStop { position: 0.6; color: Qt.rgba(0.878, 0.867, 0.808, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.824, 0.804, 0.733, 1) }
        }
    }

    Repeater {
        model: RainBackdropBlobs.blobs
        delegate: Shape {
            id: blob
            required property var modelData
            readonly property real radius: modelData.r * Math.max(root.width, root.height)
            x: modelData.x * root.width - radius
            y: modelData.y * root.height - radius
            width: 2 * radius
            height: 2 * radius
            // The gradient ends transparent at the radius, so the square draws the circle.
            ShapePath {
                strokeWidth: -1
                strokeColor: "transparent"
                fillGradient: RadialGradient {
                    centerX: blob.radius
                    centerY: blob.radius
                    centerRadius: blob.radius
                    focalX: blob.radius
                    focalY: blob.radius
                    GradientStop { position: 0; color: blob.modelData.inner }
                    GradientStop { position: 1; color: blob.modelData.outer }
                }
                startX: 0
                startY: 0
                PathLine { x: blob.width; y: 0 }
                PathLine { x: blob.width; y: blob.height }
                PathLine { x: 0; y: blob.height }
                PathLine { x: 0; y: 0 }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0.988, 0.98, 0.957, 0.34)
    }

    RainBackdropImage {
        objectName: "underlayBake"
        anchors.fill: parent
        live: false
        drops: root.drops
    }
}
