pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A small outlined capsule label in the colours of its tone ("neutral", "accent", "info",
// "success", "warning"). It keeps its ideal size: the label never wraps or truncates. A symbol is
// made only once it is named: most tags are a label alone, and a card holds several.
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
    // The label's distance from either end, and the symbols' sizes.
    readonly property real inset: 10
    readonly property real leadingSide: 10
    readonly property string trailingSymbolName: root.trailingIcon.length > 0 ? root.trailingIcon : root.trailingSystemImage
    readonly property real trailingSide: root.trailingIcon.length > 0 ? 12 : 10
    // The symbols' places beside the label, each with the gap that parts it from the label.
    readonly property real leadingSpan: root.leadingSystemImage.length > 0 ? root.leadingSide + LexoSpacing.xxs : 0
    readonly property real trailingSpan: root.trailingSymbolName.length > 0 ? LexoSpacing.xxs + root.trailingSide : 0
    property LexoSymbol leadingSymbol: null
    property LexoSymbol trailingSymbol: null

    implicitWidth: root.leadingSpan + labelText.implicitWidth + root.trailingSpan + 2 * root.inset
    implicitHeight: Math.max(labelText.implicitHeight, root.leadingSpan > 0 ? root.leadingSide : 0, root.trailingSpan > 0 ? root.trailingSide : 0) + 2 * LexoSpacing.xxs
    width: root.implicitWidth
    height: root.implicitHeight
    radius: root.height / 2
    color: "transparent"
    border.width: 1
    border.color: root.borderColor

    function makeSymbols() {
        if (root.leadingSymbol === null && root.leadingSystemImage.length > 0)
            root.leadingSymbol = leadingComponent.createObject(root) as LexoSymbol;
        if (root.trailingSymbol === null && root.trailingSymbolName.length > 0)
            root.trailingSymbol = trailingComponent.createObject(root) as LexoSymbol;
    }

    onLeadingSystemImageChanged: root.makeSymbols()
    onTrailingSymbolNameChanged: root.makeSymbols()
    Component.onCompleted: root.makeSymbols()

    Text {
        id: labelText

        objectName: "tagLabel"
        x: root.inset + root.leadingSpan
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textFormat: Text.PlainText
        color: root.contentColor
        font.pixelSize: LexoTextStyle.overline.size
        font.weight: Font.DemiBold
        font.letterSpacing: 0.3
    }

    Component {
        id: leadingComponent

        LexoSymbol {
            objectName: "tagLeadingSymbol"
            x: root.inset
            anchors.verticalCenter: parent.verticalCenter
            visible: root.leadingSystemImage.length > 0
            symbol: root.leadingSystemImage
            size: root.leadingSide
            color: root.contentColor
        }
    }

    Component {
        id: trailingComponent

        LexoSymbol {
            objectName: "tagTrailingSymbol"
            x: labelText.x + labelText.implicitWidth + LexoSpacing.xxs
            anchors.verticalCenter: parent.verticalCenter
            visible: root.trailingSymbolName.length > 0
            symbol: root.trailingSymbolName
            size: root.trailingSide
            color: root.contentColor
        }
    }
}
