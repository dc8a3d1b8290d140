pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The top of a sign-in sheet: a 40-point symbol in the primary colour, the title, and the subtitle
// centred under it (at most `subtitleWidth` wide). As wide as its parent. The subtitle's last phrase
// (after its last " · ") wraps as a whole, so a long e-mail address never leaves one character alone
// on the second line.
Column {
    id: root

    required property string symbol
    required property string title
    required property string subtitle
    property real subtitleWidth: 280
    property real symbolTopSpace: LexoSpacing.xs

    // Word joiners between the characters of the last phrase, and no-break spaces inside it.
    readonly property string subtitleShown: {
        const cut = root.subtitle.lastIndexOf(" · ");
        if (cut < 0)
            return root.subtitle;
        const tail = root.subtitle.slice(cut + 3).replace(/ /g, "\u00a0");
        return root.subtitle.slice(0, cut + 3) + Array.from(tail).join("\u2060");
    }

    width: parent ? parent.width : implicitWidth
    spacing: LexoSpacing.xs

    Item {
        width: root.width
        height: root.symbolTopSpace + 40

        LexoSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            symbol: root.symbol
            size: 40
            color: LexoColor.primary
        }
    }
    LexoText {
        objectName: root.objectName + "Title"
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.title
        textStyle: LexoTextStyle.titleEmphasis
        color: LexoColor.onSurface
    }
    LexoText {
        objectName: root.objectName + "Subtitle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.subtitleWidth, root.width)
        text: root.subtitleShown
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
