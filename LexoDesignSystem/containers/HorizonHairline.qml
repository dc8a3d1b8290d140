pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The faded rule between cards in a list: opaque over its middle three fifths, 1 high with 4 above
// and below.
Item {
    id: root

    readonly property color clear: Qt.rgba(LexoColor.outline.r, LexoColor.outline.g, LexoColor.outline.b, 0)

    implicitHeight: 1 + 2 * LexoSpacing.xxs

    Rectangle {
        objectName: "hairline"
        y: LexoSpacing.xxs
        width: root.width
        height: 1

        gradient: Gradient {
            orientation: Gradient.Horizontal

            GradientStop {
                position: 0
                color: root.clear
            }
            GradientStop {
                position: 0.2
                color: LexoColor.outline
            }
            GradientStop {
                position: 0.8
                color: LexoColor.outline
            }
            GradientStop {
                position: 1
                color: root.clear
            }
        }
    }
}
