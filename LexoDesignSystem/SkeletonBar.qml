pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Lexo.DesignSystem

// A rounded placeholder bar for text still loading, with a light band sweeping across it once per
// LexoMotion.shimmerLoop cycle. As wide as its parent unless given a width. Under reduce motion the
// band rests outside the bar (`phase` 1), so nothing shimmers.
Item {
    id: root

    // Where the band is: it covers 1.6 × phase … 1.6 × phase + 0.6 of the width.
    property real phase: -1
    readonly property real r: root.height / 2
    readonly property string capsule: "M %1 0 L %2 0 A %1 %1 0 0 1 %2 %3 L %1 %3 A %1 %1 0 0 1 %1 0 Z".arg(root.r).arg(Math.max(root.r, root.width - root.r)).arg(root.height)

    implicitWidth: root.parent ? root.parent.width : 0
    implicitHeight: 12

    NumberAnimation {
        target: root
        property: "phase"
        from: -1
        to: 1
        duration: LexoMotion.shimmerLoop ? LexoMotion.shimmerLoop.durationMs : 1100
        loops: Animation.Infinite
        running: LexoMotion.shimmerLoop !== null
    }

    Binding {
        target: root
        property: "phase"
        value: 1
        when: LexoMotion.shimmerLoop === null
    }

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: LexoColor.surfaceContainerHigh

            PathSvg {
                path: root.capsule
            }
        }

        // The band: clear, the lowest surface at 0.9, clear, over 0.6 of the width.
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: root.width * 1.6 * root.phase
                x2: root.width * (1.6 * root.phase + 0.6)
                y1: 0
                y2: 0

                GradientStop {
                    position: 0
                    color: "transparent"
                }
                GradientStop {
                    position: 0.5
                    color: Qt.alpha(LexoColor.surfaceContainerLowest, 0.9)
                }
                GradientStop {
                    position: 1
                    color: "transparent"
                }
            }

            PathSvg {
                path: root.capsule
            }
        }
    }
}
