pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A rounded placeholder bar for text still loading, with a light band sweeping across it once per
// LexoMotion.shimmerLoop cycle. As wide as its parent unless given a width. Under reduce motion the
// band rests outside the bar (`phase` 1), so nothing shimmers. A hidden bar (its own or an
// ancestor's visibility) stands still.
Item {
    id: root

    // Where the band is: it covers 1.6 × phase … 1.6 × phase + 0.6 of the width.
    property real phase: -1
    readonly property real r: root.height / 2

    implicitWidth: root.parent ? root.parent.width : 0
    implicitHeight: 12

    NumberAnimation {
        target: root
        property: "phase"
        from: -1
        to: 1
        duration: LexoMotion.shimmerLoop ? LexoMotion.shimmerLoop.durationMs : 1100
        loops: Animation.Infinite
        // Only while it can be seen: a running animation makes the window draw frames, unseen too.
        running: LexoMotion.shimmerLoop !== null && root.visible
    }

    Binding {
        target: root
        property: "phase"
        value: 1
        when: LexoMotion.shimmerLoop === null
    }

    // Plain rectangles rather than shapes: the software scene graph draws a shape without its
    // parent's clip, and a bar scrolled under a clipped edge would leave its pixels on screen.
    Rectangle {
        anchors.fill: parent
        radius: root.r
        color: LexoColor.surfaceContainerHigh
    }

    // The band: clear, the lowest surface at 0.9, clear, over 0.6 of the width, kept to the bar's
    // straight middle so it never spills past the rounded ends.
    Item {
        x: root.r
        width: Math.max(0, root.width - 2 * root.r)
        height: root.height
        clip: true
        visible: root.phase < 1

        Rectangle {
            x: root.width * 1.6 * root.phase - root.r
            width: root.width * 0.6
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal

                GradientStop {
                    position: 0
                    color: Qt.alpha(LexoColor.surfaceContainerLowest, 0)
                }
                GradientStop {
                    position: 0.5
                    color: Qt.alpha(LexoColor.surfaceContainerLowest, 0.9)
                }
                GradientStop {
                    position: 1
                    color: Qt.alpha(LexoColor.surfaceContainerLowest, 0)
                }
            }
        }
    }
}
