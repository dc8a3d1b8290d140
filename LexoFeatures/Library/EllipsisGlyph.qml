pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// Three dots in a row, 3 points each, 2.5 apart, in `color`.
Row {
    id: root

    readonly property real dotGap: 2.5

    property color color: LexoColor.onSurfaceVariant

    spacing: root.dotGap

    Repeater {
        model: 3

        delegate: Rectangle {
            width: 3
            height: 3
            radius: width / 2
            color: root.color
        }
    }
}
