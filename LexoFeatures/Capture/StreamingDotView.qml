pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The dot beside a headword that is still streaming: 7 × 7 in the primary colour, fading between
// full and quarter opacity on LexoMotion.pulseLoop while it shows. It turns `pulse` on once when it
// is first drawn; without motion it rests at a quarter.
Item {
    id: root

    property bool pulse: false

    implicitWidth: 7
    implicitHeight: 7

    Component.onCompleted: root.pulse = true

    Rectangle {
        id: dot

        objectName: "streamingDot"
        anchors.fill: parent
        radius: width / 2
        color: LexoColor.primary
        opacity: root.pulse ? 0.25 : 1

        SequentialAnimation on opacity {
            objectName: "streamingDotPulse"
            // Only while it can be seen: a running animation makes the window draw frames, unseen too.
            running: root.pulse && LexoMotion.pulseLoop !== null && root.visible
            loops: Animation.Infinite

            NumberAnimation {
                from: 1
                to: 0.25
                duration: LexoMotion.pulseLoop ? LexoMotion.pulseLoop.durationMs : 650
                easing.type: Easing.InOutQuad
            }
            NumberAnimation {
                from: 0.25
                to: 1
                duration: LexoMotion.pulseLoop ? LexoMotion.pulseLoop.durationMs : 650
                easing.type: Easing.InOutQuad
            }
        }
    }
}
