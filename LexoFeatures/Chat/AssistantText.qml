pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Chat

// A tutor's answer as its blocks: paragraphs, bold headings with room above, bullet and numbered
// items and dividers. Every block's text is escaped rich text the user can select; a click on a
// marked word opens its card, a web link opens in the browser.
Column {
    id: root

    required property string text
    required property ChatWordCards wordCards

    spacing: LexoSpacing.xs

    readonly property AssistantTextFormat format: AssistantTextFormat {
        text: root.text
        linkColor: LexoColor.primary
    }

    component BlockText: TextEdit {
        id: blockEdit

        // A block's escaped rich text from the format object.
        property string html

        text: blockEdit.html
        readOnly: true
        selectByMouse: true
        activeFocusOnTab: false
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.RichText
        color: LexoColor.onSurface
        selectionColor: Qt.alpha(LexoColor.primary, 0.3)
        selectedTextColor: LexoColor.onSurface
        font.pixelSize: LexoTextStyle.body.size
        font.weight: LexoTextStyle.body.weight
        onLinkActivated: link => root.format.activateLink(link, root.wordCards)

        HoverHandler {
            cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }

    Repeater {
        model: root.format

        delegate: Item {
            id: block

            required property int kind
            required property int number
            required property string richText
            required property int index

            objectName: "answerBlock_" + block.index
            width: root.width
            height: block.kind === AssistantTextFormat.BlockKind.divider ? 17 : blockText.y + blockText.height

            Rectangle {
                objectName: "answerDivider"
                visible: block.kind === AssistantTextFormat.BlockKind.divider
                y: LexoSpacing.xs
                width: parent.width
                height: 1
                color: LexoColor.subtleFill
                opacity: 0.6
            }

            Rectangle {
                visible: block.kind === AssistantTextFormat.BlockKind.bullet
                y: 7
                width: 4
                height: 4
                radius: width / 2
                color: LexoColor.mutedText
            }

            LexoText {
                id: marker

                objectName: "answerNumber"
                visible: block.kind === AssistantTextFormat.BlockKind.numbered
                text: block.number + "."
                color: LexoColor.mutedText
            }

            BlockText {
                id: blockText

                objectName: "answerText_" + block.index
                visible: block.kind !== AssistantTextFormat.BlockKind.divider
                x: block.kind === AssistantTextFormat.BlockKind.bullet ? LexoSpacing.sm : block.kind === AssistantTextFormat.BlockKind.numbered ? marker.width + LexoSpacing.xs : 0
                y: block.kind === AssistantTextFormat.BlockKind.heading && block.index > 0 ? LexoSpacing.xs : 0
                width: block.width - blockText.x
                html: block.kind === AssistantTextFormat.BlockKind.divider ? "" : block.richText
            }
        }
    }
}
