pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The base of every tappable part: a press dims the content to 0.7 at once; the release fades it
// back over LexoMotion.instant (at once when motion is reduced). Nothing else changes. `hovered`
// follows the pointer and is written only when it enters or leaves.
Item {
    id: root

    property bool hovered: false
    readonly property alias pressed: area.pressed

    signal clicked

    implicitWidth: root.childrenRect.width
    implicitHeight: root.childrenRect.height
    opacity: 1
    Accessible.role: Accessible.Button
    Accessible.onPressAction: root.clicked()

    NumberAnimation {
        id: release

        target: root
        property: "opacity"
        to: 1
        easing.type: Easing.BezierSpline
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
        onContainsMouseChanged: {
            if (root.hovered !== area.containsMouse)
                root.hovered = area.containsMouse;
        }
        onPressedChanged: {
            release.stop();
            if (area.pressed) {
                root.opacity = 0.7;
                return;
            }
            const motion = LexoMotion.instant;
            if (motion === null) {
                root.opacity = 1;
                return;
            }
            release.duration = motion.durationMs;
            release.easing.bezierCurve = motion.bezierCurve;
            release.start();
        }
    }
}
