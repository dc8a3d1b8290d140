pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// Three dots in a row, 3 points each, 2.5 apart, in `color`.
Row {
    id: root

    property color color: LexoColor.onSurfaceVariant

    spacing: 2.5

    Repeater {
        model: 3

        delegate: Rectangle {
            width: 3
            height: 3
            radius: 1.5
            color: root.color
        }
    }
}
