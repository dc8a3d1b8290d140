pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The China edition's notice while there is no session: what to do, no controls, no login.
// Fills the space it is given.
Rectangle {
    id: root

    color: LexoColor.surface
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * LexoSpacing.xl

    Column {
        id: column

        anchors.centerIn: parent
        width: Math.min(root.width, 260)
        spacing: LexoSpacing.sm

        LexoSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "exclamationmark.triangle"
            size: 36
            color: LexoColor.onSurfaceVariant
        }
        LexoText {
            objectName: "placeholderTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: LexoTexts.text("accounts.sessionUnavailableTitle")
            textStyle: LexoTextStyle.bodyStrong
            color: LexoColor.onSurface
        }
        LexoText {
            objectName: "placeholderDetail"
            width: parent.width
            text: LexoTexts.text("accounts.sessionUnavailableHint")
            textStyle: LexoTextStyle.caption
            color: LexoColor.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
