pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.DesignSystem.Ambient

// The window's ambient background: the surface colour, under the rain its backdrop, and the chosen
// layer, each obeying the shared policy, reduce motion and the drill's engagement. It takes no
// input and is hidden from assistive technology. Where no shader runs, the rain shows its still
// frame drawn on the processor and the breath the plain surface.
Item {
    id: root

    // The stored style text; one that names no style draws the rain.
    property string style: "rain"
    property bool engaged: false
    property AmbientResponder responder: null
    readonly property alias ambient: ambientState
    readonly property bool shadersRun: GraphicsInfo.api !== GraphicsInfo.Software
        && GraphicsInfo.api !== GraphicsInfo.Unknown

    enabled: false
    Accessible.ignored: true

    AmbientBackgroundState {
        id: ambientState
        style: root.style
        engaged: root.engaged
        responder: root.responder
        policy: AmbientPolicy
        reduceMotion: LexoMotion.reduceMotion
    }

    Rectangle {
        objectName: "ambientSurface"
        anchors.fill: parent
        color: LexoColor.surface
    }

    // Parts come and go through Repeaters of zero or one: Qt 6.4's Loader refuses the components
    // of a file with bound component behaviour.
    Item {
        id: underlay
        objectName: "ambientUnderlay"
        anchors.fill: parent
        readonly property bool active: ambientState.effectiveStyle === AmbientBackgroundState.Style.rain
        // Under the rain's shader, which covers every pixel opaquely, nothing of it shows.
        visible: !(layer.active && ambientState.effectiveStyle === AmbientBackgroundState.Style.rain && layer.opacity >= 1)

        Repeater {
            model: underlay.active ? 1 : 0
            delegate: RainSamplingUnderlay {
                width: underlay.width
                height: underlay.height
                // No shader draws the rain here: the underlay shows its still frame instead.
                drops: !root.shadersRun
            }
        }
    }

    Item {
        id: layer
        objectName: "ambientLayer"
        anchors.fill: parent
        opacity: ambientState.opacity
        readonly property bool active: root.shadersRun && ambientState.effectiveStyle !== AmbientBackgroundState.Style.solid

        Behavior on opacity {
            enabled: LexoMotion.ambient !== null
            NumberAnimation {
                duration: LexoMotion.ambient ? LexoMotion.ambient.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.ambient ? LexoMotion.ambient.bezierCurve : [0, 0, 1, 1, 1, 1]
            }
        }

        Repeater {
            model: layer.active && ambientState.effectiveStyle === AmbientBackgroundState.Style.breath ? 1 : 0
            delegate: BreathBackground {
                width: layer.width
                height: layer.height
                ambient: ambientState
            }
        }

        Repeater {
            model: layer.active && ambientState.effectiveStyle === AmbientBackgroundState.Style.rain ? 1 : 0
            delegate: RainBackground {
                width: layer.width
                height: layer.height
                ambient: ambientState
            }
        }
    }
}
