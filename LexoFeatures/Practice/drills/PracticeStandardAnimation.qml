import QtQuick
import Lexo.DesignSystem

// A number animation with the standard motion's duration and curve, for the practice screen's
// Behaviors; each Behavior is off while motion is reduced (`LexoMotion.standard` is null then).
NumberAnimation {
    duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
    easing.type: Easing.BezierSpline
    easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : []
}
