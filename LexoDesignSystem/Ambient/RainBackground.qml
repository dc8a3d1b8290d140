pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem.Ambient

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

    // The host shows the bake, a quarter of the device pixels scaled up: the texture the shader
    // samples needs no more than that.
    ShaderEffectSource {
        id: hostTexture
        sourceItem: host
        hideSource: true
        textureSize.width: Math.max(1, Math.ceil(host.width / 4))
        textureSize.height: Math.max(1, Math.ceil(host.height / 4))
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

        // The still frame is drawn once and kept: the frames that follow (a keystroke, a hover)
        // show it without running the shader over the whole window again.
        layer.enabled: timeline.still > 0.5
    }
}
