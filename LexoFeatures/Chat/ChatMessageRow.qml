pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Chat

// One row of the conversation: the user's question as a bubble at the trailing side, the tutor's
// answer as formatted blocks, a spinner with the tutor's working label, or a failure in the error
// colour (with a retry when the answer was cut off).
Item {
    id: root

    readonly property real workingGap: 6
    readonly property real bubbleLead: 40
    readonly property real bubblePaddingX: LexoSpacing.sm
    readonly property real bubblePaddingY: LexoSpacing.xs

    required property chatMessage message
    required property ChatViewModel viewModel

    readonly property int kind: root.message.kind

    implicitHeight: root.kind === ChatMessageListModel.Kind.user ? bubble.height
        : root.kind === ChatMessageListModel.Kind.assistant ? answer.implicitHeight
        : root.kind === ChatMessageListModel.Kind.working ? working.height : failure.height

    Rectangle {
        id: bubble

        objectName: root.kind === ChatMessageListModel.Kind.user ? "userBubble" : ""
        visible: root.kind === ChatMessageListModel.Kind.user
        anchors.right: parent.right
        width: Math.min(question.implicitWidth + 2 * root.bubblePaddingX, root.width - root.bubbleLead)
        height: question.height + 2 * root.bubblePaddingY
        radius: LexoRadius.md
        color: LexoColor.secondaryContainer

        TextEdit {
            id: question

            objectName: "userText"
            x: root.bubblePaddingX
            y: root.bubblePaddingY
            width: Math.min(question.implicitWidth, root.width - root.bubbleLead - 2 * root.bubblePaddingX)
            readOnly: true
            selectByMouse: true
            activeFocusOnTab: false
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: root.kind === ChatMessageListModel.Kind.user ? root.message.text : ""
            color: LexoColor.onSecondaryContainer
            selectionColor: Qt.alpha(LexoColor.primary, 0.3)
            topPadding: -LexoTextStyle.body.overhang
            font.pixelSize: LexoTextStyle.body.size
            font.weight: LexoTextStyle.body.weight
        }
    }

    AssistantText {
        id: answer

        objectName: root.kind === ChatMessageListModel.Kind.assistant ? "assistantText" : ""
        visible: root.kind === ChatMessageListModel.Kind.assistant
        width: root.width
        text: root.kind === ChatMessageListModel.Kind.assistant ? root.message.text : ""
        wordCards: root.viewModel.wordCards
    }

    Row {
        id: working

        objectName: root.kind === ChatMessageListModel.Kind.working ? "workingRow" : ""
        visible: root.kind === ChatMessageListModel.Kind.working
        spacing: root.workingGap

        LexoSpinner {
            width: 16
            height: 16
            running: working.visible
            anchors.verticalCenter: parent.verticalCenter
        }

        LexoText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.kind === ChatMessageListModel.Kind.working ? root.message.text : ""
            textStyle: LexoTextStyle.caption
            color: LexoColor.mutedText
        }
    }

    Row {
        id: failure

        objectName: root.kind === ChatMessageListModel.Kind.failure ? "failureRow" : ""
        visible: root.kind === ChatMessageListModel.Kind.failure
        width: root.width
        spacing: LexoSpacing.xs

        LexoText {
            objectName: root.kind === ChatMessageListModel.Kind.failure ? "failureText" : ""
            width: Math.min(implicitWidth, failure.width - (retry.visible ? retry.width + 8 : 0))
            anchors.verticalCenter: parent.verticalCenter
            text: root.kind === ChatMessageListModel.Kind.failure ? root.message.text : ""
            textStyle: LexoTextStyle.caption
            color: LexoColor.error
            wrapMode: Text.Wrap
        }

        LexoPressable {
            id: retry

            objectName: root.kind === ChatMessageListModel.Kind.failure ? "retryTurnButton" : ""
            visible: root.kind === ChatMessageListModel.Kind.failure && root.message.isRetryable
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: LexoTexts.text("agent.retry")
            onClicked: root.viewModel.conversation.retryLastTurn()

            LexoText {
                text: LexoTexts.text("agent.retry")
                textStyle: LexoTextStyle.caption
                color: LexoColor.primary
            }
        }
    }
}
