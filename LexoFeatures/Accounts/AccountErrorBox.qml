pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A failure in the sign-in sheets: a warning triangle, the message and, when there is one, the
// hint under it, on the warning container colour. As wide as its parent.
Rectangle {
    id: root

    readonly property real lineGap: 2

    required property string message
    property string hint

    width: parent ? parent.width : implicitWidth
    implicitHeight: texts.implicitHeight + 2 * LexoSpacing.sm
    height: root.implicitHeight
    radius: LexoRadius.md
    color: LexoColor.warningContainer

    LexoSymbol {
        id: triangle

        x: LexoSpacing.sm
        y: LexoSpacing.sm + 1
        symbol: "exclamationmark.triangle"
        size: 15
        color: LexoColor.warning
    }

    Column {
        id: texts

        x: triangle.x + triangle.width + LexoSpacing.xs
        y: LexoSpacing.sm
        width: root.width - x - LexoSpacing.sm
        spacing: root.lineGap

        LexoText {
            objectName: root.objectName + "Message"
            width: parent.width
            text: root.message
            textStyle: LexoTextStyle.caption
            color: LexoColor.onSurface
            wrapMode: Text.Wrap
        }
        LexoText {
            objectName: root.objectName + "Hint"
            width: parent.width
            visible: root.hint.length > 0
            text: root.hint
            textStyle: LexoTextStyle.caption
            color: LexoColor.onSurfaceVariant
            wrapMode: Text.Wrap
        }
    }
}
