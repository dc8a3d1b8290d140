import QtQuick
import Lexo.DesignSystem

// A rounded shape with a shadow under it, on the app's background.
Rectangle {
    id: root

    // "small", "medium" or "large".
    property string elevation: "small"
    property real cornerRadius: LexoRadius.lg
    property real shapeY: 30
    property bool hollow: false
    property color shapeColor: LexoColor.surfaceContainerLowest

    width: 200
    height: 120
    color: LexoColor.background

    LexoShadowView {
        objectName: "shadow"
        x: 40
        y: root.shapeY
        width: 120
        height: 48
        shadow: root.elevation === "large" ? LexoShadow.large : root.elevation === "medium" ? LexoShadow.medium : LexoShadow.small
        cornerRadius: root.cornerRadius
        hollow: root.hollow
    }

    Rectangle {
        x: 40
        y: root.shapeY
        width: 120
        height: 48
        radius: root.cornerRadius
        color: root.shapeColor
    }
}
