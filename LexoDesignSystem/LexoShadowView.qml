pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Lexo.DesignSystem

// A soft shadow under a rounded shape: place it behind the shape with the same geometry. Drawn
// only where the scene graph runs shaders (the software renderer would lose the item entirely).
Item {
    id: root

    property var shadow: LexoShadow.small
    property real cornerRadius: 0

    Loader {
        anchors.fill: parent
        active: GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: RectangularGlow {
            x: root.shadow.x
            y: root.shadow.y
            width: root.width
            height: root.height
            glowRadius: root.shadow.radius / 2
            spread: 0
            color: root.shadow.color
            cornerRadius: root.cornerRadius + root.shadow.radius / 2
        }
    }
}
