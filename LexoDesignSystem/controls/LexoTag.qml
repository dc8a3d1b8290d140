pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A small outlined capsule label in the colours of its tone ("neutral", "accent", "info",
// "success", "warning"). It keeps its ideal size: the label never wraps or truncates.
Rectangle {
    id: root

    required property string label
    property string tone: "neutral"
    // Symbol names drawn before and after the label.
    property string leadingSystemImage: ""
    property string trailingSystemImage: ""
    // The symbol name of a LexoIcon (LexoIcon.symbolName); wins over trailingSystemImage.
    property string trailingIcon: ""

    readonly property color contentColor: root.tone === "accent" ? LexoColor.primary : root.tone === "info" ? LexoColor.info : root.tone === "success" ? LexoColor.success : root.tone === "warning" ? LexoColor.warning : LexoColor.onSurface
    readonly property color borderColor: root.tone === "accent" || root.tone === "info" || root.tone === "success" || root.tone === "warning" ? root.contentColor : LexoColor.onSurfaceVariant

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 2 * LexoSpacing.xxs
    width: root.implicitWidth
    height: root.implicitHeight
    radius: root.height / 2
    color: "transparent"
    border.width: 1
    border.color: root.borderColor

    Row {
        id: row

        x: 10
        y: LexoSpacing.xxs
        spacing: LexoSpacing.xxs

        LexoSymbol {
            objectName: "tagLeadingSymbol"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.leadingSystemImage.length > 0
            symbol: root.leadingSystemImage
            size: 10
            color: root.contentColor
        }

        Text {
            objectName: "tagLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: root.contentColor
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.letterSpacing: 0.3
        }

        LexoSymbol {
            objectName: "tagTrailingSymbol"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.trailingIcon.length > 0 || root.trailingSystemImage.length > 0
            symbol: root.trailingIcon.length > 0 ? root.trailingIcon : root.trailingSystemImage
            size: root.trailingIcon.length > 0 ? 12 : 10
            color: root.contentColor
        }
    }
}
