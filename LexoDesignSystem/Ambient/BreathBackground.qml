pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.DesignSystem.Ambient

// The breathing mesh: a fine grid bent through the nine moving points, the nine token colours
// blended across it, at 0.8 opacity.
Item {
    id: root

    required property AmbientBackgroundState ambient
    readonly property alias timeline: timeline

    BreathTimeline {
        id: timeline
        state: root.ambient
    }

    ShaderEffect {
        objectName: "breathMesh"
        anchors.fill: parent
        mesh: GridMesh {
            resolution.width: 32
            resolution.height: 32
        }
        vertexShader: "shaders/breath.vert.qsb"
        fragmentShader: "shaders/breath.frag.qsb"

        property vector2d p0: timeline.points[0]
        property vector2d p1: timeline.points[1]
        property vector2d p2: timeline.points[2]
        property vector2d p3: timeline.points[3]
        property vector2d p4: timeline.points[4]
        property vector2d p5: timeline.points[5]
        property vector2d p6: timeline.points[6]
        property vector2d p7: timeline.points[7]
        property vector2d p8: timeline.points[8]

        property color c0: LexoColor.surface
        property color c1: LexoColor.surfaceContainerLow
        property color c2: LexoColor.secondaryContainer
        property color c3: LexoColor.accentContainer
        property color c4: LexoColor.surface
        property color c5: LexoColor.surfaceContainerLow
        property color c6: LexoColor.surfaceContainerLow
        property color c7: LexoColor.primaryContainer
        property color c8: LexoColor.surface
    }
}
