pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Feedback

// One message of the conversation: the user's on the right on the primary colour, a developer's on
// the left on the container colour under the label "开发者", a system note on the left, unfilled
// with a hairline. Corners of 16, the bottom one on the sender's side 8. The text wraps inside the
// row, 80 left free on the other side, and can be selected and copied.
Item {
    id: root

    readonly property real lineGap: 2
    required property feedbackMessage message
    // The row's width; the bubble takes what its text needs of it.
    property real rowWidth: 0

    readonly property real horizontalPadding: 14

    readonly property real maxTextWidth: Math.max(0, root.rowWidth - 80 - 2 * root.horizontalPadding)
    readonly property real textWidth: Math.min(Math.max(content.implicitWidth, senderLabel.visible ? senderLabel.implicitWidth : 0), root.maxTextWidth)
    readonly property color textColor: root.message.isFromUser ? LexoColor.onPrimary : root.message.isSystem ? LexoColor.onSurfaceVariant : LexoColor.onSurface

    width: root.rowWidth
    height: bubble.height

    Item {
        id: bubble

        objectName: "feedbackBubble"
        x: root.message.isFromUser ? root.width - bubble.width : 0
        width: Math.ceil(root.textWidth) + 2 * root.horizontalPadding
        height: column.implicitHeight + 16

        FeedbackBubbleShape {
            anchors.fill: parent
            fill: root.message.isFromUser ? LexoColor.primary : root.message.isSystem ? "transparent" : LexoColor.surfaceContainer
            outline: root.message.isSystem ? LexoColor.divider : "transparent"
            outlineWidth: root.message.isSystem ? 1 : 0
            smallCornerOnRight: root.message.isFromUser
        }

        Column {
            id: column

            x: root.horizontalPadding
            y: LexoSpacing.xs
            width: root.textWidth
            spacing: root.lineGap

            LexoText {
                id: senderLabel

                objectName: "feedbackBubbleSender"
                visible: root.message.isFromDeveloper
                text: LexoTexts.text("feedback.developer")
                textStyle: LexoTextStyle.caption
                color: LexoColor.mutedText
            }

            TextEdit {
                id: content

                objectName: "feedbackBubbleText"
                width: root.textWidth
                readOnly: true
                selectByMouse: true
                activeFocusOnTab: false
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: root.message.content
                color: root.textColor
                selectionColor: root.message.isFromUser ? Qt.alpha(LexoColor.onPrimary, 0.35) : Qt.alpha(LexoColor.primary, 0.3)
                selectedTextColor: root.textColor
                font.pixelSize: LexoTextStyle.body.size
                font.weight: LexoTextStyle.body.weight
            }
        }
    }
}
