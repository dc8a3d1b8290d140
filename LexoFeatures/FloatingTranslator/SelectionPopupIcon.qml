pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The selection popup's button: a 30-point circle in the primary colour with a white magnifier,
// slightly larger while hovered, on a soft shadow, in a 34 × 34 transparent window.
Item {
    id: root

    signal clicked

    width: 34
    height: 34

    LexoPressable {
        id: button

        objectName: "selectionPopupButton"
        anchors.centerIn: parent
        width: 30
        height: 30
        activeFocusOnTab: false
        Accessible.name: LexoTexts.text("floatingTranslator.selectionPopup.name")
        scale: button.hovered ? 1.1 : 1
        onClicked: root.clicked()

        Behavior on scale {
            enabled: LexoMotion.instant !== null

            NumberAnimation {
                duration: LexoMotion.instant ? LexoMotion.instant.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.instant ? LexoMotion.instant.bezierCurve : [0.2, 0, 0, 1, 1, 1]
            }
        }

        // A 2-point shadow inside the window.
        Rectangle {
            x: 0
            y: 1
            width: 30
            height: 30
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.18)
        }
        Rectangle {
            objectName: "selectionPopupCircle"
            width: 30
            height: 30
            radius: width / 2
            color: LexoColor.primary

            LexoSymbol {
                anchors.centerIn: parent
                symbol: "magnifyingglass"
                size: 15
                color: "white"
            }
        }
    }
}
