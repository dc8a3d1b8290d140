pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The product mark: seven capsule bars in sage greens or cream ("cream"), 204 × 140 design units
// scaled to `height`.
Item {
    id: root

    property string variant: "sage"

    implicitHeight: 40
    implicitWidth: geometry.logoWidth(root.height)
    width: root.implicitWidth
    Accessible.role: Accessible.Graphic
    Accessible.name: "Lexo"

    LexoLogoGeometry {
        id: geometry
    }

    Repeater {
        model: geometry.barCount

        delegate: Rectangle {
            id: bar

            required property int index
            readonly property rect shape: geometry.bar(bar.index, root.height)

            objectName: "logoBar" + bar.index
            x: bar.shape.x
            y: bar.shape.y
            width: bar.shape.width
            height: bar.shape.height
            radius: bar.width / 2
            antialiasing: true
            color: geometry.color(bar.index, root.variant === "cream")
        }
    }
}
