pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// Rain on the pane: the "rainSurface" shader over the backdrop host, fed by the rain timeline
// (rectangle, time, intensity, pulse, still).
Item {
    id: root

    required property AmbientBackgroundState ambient
    readonly property alias timeline: timeline

    RainTimeline {
        id: timeline
        state: root.ambient
    }

    RainShaderHost {
        id: host
        objectName: "rainHost"
        anchors.fill: parent
    }

    ShaderEffectSource {
        id: hostTexture
        sourceItem: host
        hideSource: true
    }

    ShaderEffect {
        objectName: "rainSurface"
        anchors.fill: parent
        fragmentShader: "shaders/rainSurface.frag.qsb"

        property var source: hostTexture
        property rect layerRect: Qt.rect(0, 0, width, height)
        property real time: timeline.time
        property real intensity: timeline.intensity
        property real pulse: timeline.pulse
        property real still: timeline.still
    }
}
