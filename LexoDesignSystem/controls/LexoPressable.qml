pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The base of every tappable part: a press dims the content to 0.7 at once; the release fades it
// back over LexoMotion.instant (at once when motion is reduced). `hovered` follows the pointer and
// is written only when it enters or leaves. Tab reaches it while it is enabled; Space, Return or
// Enter press it as a click does, and a ring in the primary colour shows where keyboard focus is.
// Content declared inside it goes into `content`; its implicit size is that content's.
Item {
    id: root

    property bool hovered: false
    readonly property bool pressed: area.pressed || root.keyPressed
    property bool keyPressed: false
    // The corner radius of the focus ring, which sits 3 points outside the pressable.
    property real focusRadius: LexoRadius.sm
    default property alias contentData: content.data

    signal clicked

    implicitWidth: content.childrenRect.width
    implicitHeight: content.childrenRect.height
    opacity: 1
    activeFocusOnTab: root.enabled && root.visible
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.onPressAction: root.clicked()

    function isActivationKey(key: int): bool {
        return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter;
    }

    function fadeBack() {
        release.stop();
        const motion = LexoMotion.instant;
        if (motion === null) {
            root.opacity = 1;
            return;
        }
        release.duration = motion.durationMs;
        release.easing.bezierCurve = motion.bezierCurve;
        release.start();
    }

    Keys.onPressed: event => {
        if (!root.isActivationKey(event.key))
            return;
        event.accepted = true;
        if (event.isAutoRepeat)
            return;
        release.stop();
        root.keyPressed = true;
        root.opacity = 0.7;
    }
    Keys.onReleased: event => {
        if (!root.isActivationKey(event.key) || event.isAutoRepeat)
            return;
        event.accepted = true;
        if (!root.keyPressed)
            return;
        root.keyPressed = false;
        root.fadeBack();
        root.clicked();
    }
    onActiveFocusChanged: {
        if (!root.activeFocus && root.keyPressed) {
            root.keyPressed = false;
            root.fadeBack();
        }
    }

    NumberAnimation {
        id: release

        target: root
        property: "opacity"
        to: 1
        easing.type: Easing.BezierSpline
    }

    Item {
        id: content

        anchors.fill: parent
    }

    LexoFocusRing {
        objectName: "focusRing"
        visible: root.activeFocus
        cornerRadius: root.focusRadius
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
            if (area.pressed) {
                release.stop();
                root.opacity = 0.7;
                return;
            }
            root.fadeBack();
        }
    }
}
