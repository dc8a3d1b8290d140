pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// A "−" and "+" pair in one capsule that moves a custom value one step; a side that would leave the
// range is dimmed and skipped by Tab.
Rectangle {
    id: root

    // Each side's width; the line between them stands at the end of the first.
    readonly property real sideWidth: 32

    required property int rowIndex
    required property string title
    required property bool canStepDown
    required property bool canStepUp

    signal stepped(int direction)

    implicitWidth: 2 * root.sideWidth + 1
    implicitHeight: 24
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: LexoColor.outlineVariant

    Row {
        anchors.fill: parent

        Repeater {
            model: [-1, 1]

            delegate: LexoPressable {
                id: side

                required property int modelData

                objectName: "listeningStepper" + root.rowIndex + (side.modelData < 0 ? "Down" : "Up")
                width: root.sideWidth
                height: root.height
                enabled: side.modelData < 0 ? root.canStepDown : root.canStepUp
                focusRadius: root.radius
                Accessible.name: LexoTexts.format(side.modelData < 0 ? "practice.stepper.decrease" : "practice.stepper.increase", [root.title])
                onClicked: root.stepped(side.modelData)

                LexoText {
                    anchors.centerIn: parent
                    text: side.modelData < 0 ? "−" : "+"
                    textStyle: LexoTextStyle.bodyStrong
                    color: side.enabled ? LexoColor.onSurface : LexoColor.mutedText
                }
            }
        }
    }
    Rectangle {
        x: root.sideWidth
        width: 1
        height: root.height
        color: LexoColor.outlineVariant
    }
}
