pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// One navigation row of the sidebar: symbol and title on the row's own fill (the selection's
// container colour, else a faint hover fill), spanning the column's width.
LexoPressable {
    id: root

    required property string title
    required property string symbol
    required property bool isSelected

    implicitHeight: label.implicitHeight + 2 * 6
    focusRadius: LexoRadius.sm
    Accessible.name: root.title
    Accessible.role: Accessible.ListItem
    Accessible.selectable: true
    Accessible.selected: root.isSelected

    HoverHandler {
        onHoveredChanged: root.hovered = hovered
    }

    Rectangle {
        objectName: "sidebarRowFill"
        width: root.width
        height: root.height
        radius: LexoRadius.sm
        color: root.isSelected ? LexoColor.primaryContainer
            : root.hovered ? Qt.rgba(LexoColor.onSurface.r, LexoColor.onSurface.g, LexoColor.onSurface.b, 0.05)
            : "transparent"
    }

    Row {
        id: label
        x: LexoSpacing.xs
        y: 6
        spacing: LexoSpacing.xs
        Item {
            width: 20
            height: rowText.height
            LexoSymbol {
                anchors.centerIn: parent
                symbol: root.symbol
                textSize: LexoTextStyle.body.size
                color: rowText.color
            }
        }
        LexoText {
            id: rowText
            text: root.title
            textStyle: LexoTextStyle.body
            color: root.isSelected ? LexoColor.onPrimaryContainer : LexoColor.onSurface
        }
    }
}
