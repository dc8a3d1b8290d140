import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// A card's surface on the app's background, drawn either as one painted picture or as the shadow
// view's rings under a rounded rectangle.
Rectangle {
    id: root

    property bool painted: false
    property real cardY: 30
    property real cardHeight: 90

    width: 240
    height: 340
    color: LexoColor.background

    Item {
        x: 40
        y: root.cardY
        width: 160
        height: root.cardHeight

        LexoShadowView {
            anchors.fill: parent
            visible: !root.painted
            shadow: LexoShadow.small
            cornerRadius: LexoRadius.lg
            hollow: true
        }

        Rectangle {
            anchors.fill: parent
            visible: !root.painted
            radius: LexoRadius.lg
            color: LexoColor.surfaceContainerLowest
        }

        CardSurface {
            id: surface

            objectName: "surface"
            x: -surface.reach
            y: -surface.reach
            width: parent.width + 2 * surface.reach
            height: parent.height + 2 * surface.reach
            visible: root.painted
            cornerRadius: LexoRadius.lg
            color: LexoColor.surfaceContainerLowest
        }
    }
}
