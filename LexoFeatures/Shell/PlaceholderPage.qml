pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A section whose screen has not been built yet says so.
Item {
    id: root

    required property string title
    property string detail: ""

    Column {
        anchors.centerIn: parent
        width: Math.min(root.width - 2 * LexoSpacing.xl, 420)
        spacing: LexoSpacing.sm

        LexoText {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textStyle: LexoTextStyle.title2
            color: LexoColor.onSurface
        }
        LexoText {
            objectName: "placeholderNote"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.detail.length > 0 ? root.detail : LexoTexts.text("shell.pageUnderConstruction")
            textStyle: LexoTextStyle.body
            color: LexoColor.onSurfaceVariant
        }
    }
}
