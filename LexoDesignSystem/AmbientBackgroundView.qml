pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The window's ambient background: the surface colour, under the rain its backdrop, and the chosen
// layer, each obeying the shared policy, reduce motion and the drill's engagement. It takes no
// input and is hidden from assistive technology. Where no shader runs, the rain shows its backdrop
// and the breath the plain surface.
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

    Loader {
        objectName: "ambientUnderlay"
        anchors.fill: parent
        active: ambientState.effectiveStyle === "rain"
        sourceComponent: RainSamplingUnderlay {}
    }

    Loader {
        id: layer
        objectName: "ambientLayer"
        anchors.fill: parent
        opacity: ambientState.opacity
        active: root.shadersRun && ambientState.effectiveStyle !== "solid"
        sourceComponent: ambientState.effectiveStyle === "breath" ? breath : rain

        Behavior on opacity {
            enabled: LexoMotion.ambient !== null
            NumberAnimation {
                duration: LexoMotion.ambient ? LexoMotion.ambient.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.ambient ? LexoMotion.ambient.bezierCurve : [0, 0, 1, 1, 1, 1]
            }
        }
    }

    Component {
        id: breath
        BreathBackground {
            ambient: ambientState
        }
    }

    Component {
        id: rain
        RainBackground {
            ambient: ambientState
        }
    }
}
