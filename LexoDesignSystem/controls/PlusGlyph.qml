pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A drawn plus sign in a 13 × 13 frame: two 11 × 1.6 capsules in `color` (bind it to the chip's
// content colour so it follows the hover).
Item {
    id: root

    property color color: LexoColor.onSurfaceVariant

    implicitWidth: 13
    implicitHeight: 13

    Rectangle {
        objectName: "plusHorizontal"
        anchors.centerIn: parent
        width: 11
        height: 1.6
        radius: height / 2
        color: root.color
    }

    Rectangle {
        objectName: "plusVertical"
        anchors.centerIn: parent
        width: 1.6
        height: 11
        radius: width / 2
        color: root.color
    }
}
