pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The tinted fill behind a capsule while its pronunciation plays: fades in over 0.2 s and out over
// 0.1 s, at once when motion is reduced. Takes no pointer events.
Rectangle {
    id: root

    property bool playing: false

    radius: LexoRadius.lg
    color: LexoColor.primary
    opacity: root.playing ? 0.14 : 0

    Behavior on opacity {
        enabled: !LexoMotion.reduceMotion

        NumberAnimation {
            duration: root.playing ? 200 : 100
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.2, 0, 0, 1, 1, 1]
        }
    }
}
