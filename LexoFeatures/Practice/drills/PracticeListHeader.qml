pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// The head of a drill's word list: "已掌握", the mastered and total counts, and a thin bar of the
// mastered share; hovering explains the counts.
Item {
    id: root

    required property int mastered
    required property int total

    implicitHeight: column.implicitHeight + 2 * LexoSpacing.sm
    Accessible.role: Accessible.StaticText
    Accessible.name: LexoTexts.format("practice.list.masteredHelp", [root.mastered, root.total])
    ToolTip.visible: hover.hovered
    ToolTip.delay: 500
    ToolTip.text: LexoTexts.format("practice.list.masteredHelp", [root.mastered, root.total])

    HoverHandler {
        id: hover
    }

    Column {
        id: column

        x: LexoSpacing.md
        y: LexoSpacing.sm
        width: root.width - 2 * LexoSpacing.md
        spacing: LexoSpacing.xs

        // The label at the leading edge, the count at the trailing one.
        Item {
            width: parent.width
            height: Math.max(label.height, count.height)

            LexoText {
                id: label

                objectName: "practiceListHeaderLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: LexoTexts.text("practice.list.mastered")
                textStyle: LexoTextStyle.label
                color: LexoColor.onSurfaceVariant
            }
            LexoText {
                id: count

                objectName: "practiceListHeaderCount"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.mastered + " / " + root.total
                textStyle: LexoTextStyle.label
                color: LexoColor.onSurface
            }
        }
        Rectangle {
            objectName: "practiceListHeaderBar"
            width: parent.width
            height: 3
            radius: height / 2
            color: LexoColor.subtleFill

            Rectangle {
                objectName: "practiceListHeaderFill"
                width: root.total > 0 ? parent.width * Math.min(1, root.mastered / root.total) : 0
                height: parent.height
                radius: parent.radius
                color: LexoColor.primary
            }
        }
    }
}
