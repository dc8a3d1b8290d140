pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// The base of every tappable part: a press dims the content to 0.7 at once; the release fades it
// back over LexoMotion.instant (at once when motion is reduced). `hovered` follows the pointer and
// is written only when it enters or leaves. Tab reaches it while it is enabled; Space, Return or
// Enter press it as a click does, and a ring in the primary colour shows where keyboard focus is.
// Content declared inside it goes into `content`; its implicit size is that content's. `toolTip`
// shows after `toolTipDelay` while the pointer rests on it.
Item {
    id: root

    property bool hovered: false
    // Whether `hovered` follows the pointer. A part of a list row can follow it only while the row
    // is hovered: Qt Quick offers the pointer to every hover-enabled item on each frame that changed.
    property bool hoverEnabled: true
    readonly property bool pressed: area.pressed || root.keyPressed
    property bool keyPressed: false
    // The corner radius of the focus ring, which sits 3 points outside the pressable.
    property real focusRadius: LexoRadius.sm
    default property alias contentData: content.data
    // The release fade and the focus ring, made on first use: most pressables are never pressed or
    // reached by the keyboard, and a list of cards holds many of them.
    property NumberAnimation releaseFade: null
    property LexoFocusRing focusRingItem: null
    // None when empty. Asked for again whenever it changes: the shared tooltip keeps the text it was
    // asked with while its delay runs, so a click that changes what the pressable does (a save, a
    // pin) would otherwise show the old words. Its attached object is made on the first hover
    // that shows one: a list of cards holds many pressables the pointer never rests on.
    property string toolTip: ""
    property int toolTipDelay: 500
    property bool toolTipAsked: false

    signal clicked

    implicitWidth: content.childrenRect.width
    implicitHeight: content.childrenRect.height
    opacity: 1
    activeFocusOnTab: root.enabled && root.visible
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.onPressAction: root.clicked()
    onHoveredChanged: root.updateToolTip()
    onToolTipChanged: root.updateToolTip()

    function isActivationKey(key: int): bool {
        return key === Qt.Key_Space || key === Qt.Key_Return || key === Qt.Key_Enter;
    }

    function updateToolTip() {
        if (root.hovered && root.toolTip.length > 0) {
            root.toolTipAsked = true;
            root.ToolTip.delay = root.toolTipDelay;
            root.ToolTip.show(root.toolTip);
        } else if (root.toolTipAsked) {
            root.toolTipAsked = false;
            root.ToolTip.hide();
        }
    }

    function stopFade() {
        if (root.releaseFade !== null)
            root.releaseFade.stop();
    }

    function fadeBack() {
        root.stopFade();
        const motion = LexoMotion.instant;
        if (motion === null) {
            root.opacity = 1;
            return;
        }
        if (root.releaseFade === null)
            root.releaseFade = releaseComponent.createObject(root) as NumberAnimation;
        root.releaseFade.duration = motion.durationMs;
        root.releaseFade.easing.bezierCurve = motion.bezierCurve;
        root.releaseFade.start();
    }

    Keys.onPressed: event => {
        if (!root.isActivationKey(event.key))
            return;
        event.accepted = true;
        if (event.isAutoRepeat)
            return;
        root.stopFade();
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
        if (root.activeFocus && root.focusRingItem === null)
            root.focusRingItem = focusRingComponent.createObject(root) as LexoFocusRing;
        if (!root.activeFocus && root.keyPressed) {
            root.keyPressed = false;
            root.fadeBack();
        }
    }

    Component {
        id: releaseComponent

        NumberAnimation {
            target: root
            property: "opacity"
            to: 1
            easing.type: Easing.BezierSpline
        }
    }

    Component {
        id: focusRingComponent

        LexoFocusRing {
            objectName: "focusRing"
            visible: root.activeFocus
            cornerRadius: root.focusRadius
        }
    }

    Item {
        id: content

        anchors.fill: parent
    }

    MouseArea {
        id: area

        anchors.fill: parent
        hoverEnabled: root.hoverEnabled
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
        onContainsMouseChanged: {
            if (root.hovered !== area.containsMouse)
                root.hovered = area.containsMouse;
        }
        onPressedChanged: {
            if (area.pressed) {
                root.stopFade();
                root.opacity = 0.7;
                return;
            }
            root.fadeBack();
        }
    }
}
