pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A rounded rectangle with corners of 16 except one bottom corner of 8 (on the right with
// `smallCornerOnRight`), filled and optionally outlined inside the edge. The small corner is a
// patch over the large one; an unfilled shape patches it with the sheet's surface, which it sits on.
Item {
    id: root

    // The square at the small corner that the patch covers: the large corner's radius.
    readonly property real patchSize: LexoRadius.lg

    property color fill: "transparent"
    property color outline: "transparent"
    property real outlineWidth: 0
    property bool smallCornerOnRight: false

    Rectangle {
        anchors.fill: parent
        radius: LexoRadius.lg
        color: root.fill
        border.width: root.outlineWidth
        border.color: root.outline
    }

    // Only the patch's outer corner shows: the rest of its rounded square lies outside the clip.
    Item {
        x: root.smallCornerOnRight ? root.width - root.patchSize : 0
        y: root.height - root.patchSize
        width: root.patchSize
        height: root.patchSize
        clip: true

        Rectangle {
            x: root.smallCornerOnRight ? root.patchSize - width : 0
            y: root.patchSize - height
            width: 24
            height: 24
            radius: LexoRadius.sm
            color: root.fill.a > 0 ? root.fill : LexoColor.surface
            border.width: root.outlineWidth
            border.color: root.outline
        }
    }
}
