pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lexo.DesignSystem
import Lexo.Features.Chat

// The chat tutor's screen: the conversation (or a welcome before the first question), the floating
// input capsule at the foot and the new-conversation button at the top-trailing corner. Return sends
// what the field holds; a question refused while an answer streams stays in the field. Ctrl+Return is
// the send button's key. A transcript lands at the end of the field's text and never sends itself.
Item {
    id: root

    readonly property real newConversationBand: 44
    readonly property real newConversationTop: 14
    readonly property real maxColumnWidth: 680
    readonly property real columnMargin: LexoSpacing.lg

    required property ChatViewModel viewModel
    readonly property ChatConversation conversation: root.viewModel.conversation

    // A word card's speak action: the shell's pronunciation player says the text.
    signal speak(string text)

    readonly property bool isEmpty: root.conversation.messages.count === 0
    readonly property bool hasText: field.text.trim().length > 0
    // The one trailing control of the capsule, a ChatViewModel.TrailingControl.
    readonly property int trailingControl: root.conversation.isSending ? ChatViewModel.TrailingControl.stop : root.hasText ? ChatViewModel.TrailingControl.send : root.conversation.canUseVoice ? ChatViewModel.TrailingControl.mic : ChatViewModel.TrailingControl.none
    readonly property real columnWidth: Math.min(root.maxColumnWidth, root.width - 2 * root.columnMargin)

    function submit() {
        const text = field.text;
        // A blank question empties the field; one refused while an answer streams stays.
        if (root.conversation.send(text) || text.trim().length === 0)
            field.clear();
        field.forceActiveFocus();
    }

    function landTranscript() {
        const transcript = root.conversation.pendingTranscript;
        if (transcript.length === 0)
            return;
        field.insert(field.length, transcript);
        root.conversation.clearPendingTranscript();
        field.forceActiveFocus();
    }

    // Rows come and go (a question, the first piece of an answer, the working and failure rows) and
    // sending starts and ends: the list then settles on its last row. The growing text of an answer
    // does not move it, and neither does anything while the user drags it.
    function scrollToBottom() {
        if (root.isEmpty || messageList.dragging || messageList.flicking)
            return;
        scroll.stop();
        const from = messageList.contentY;
        // Lays out the last rows; the end itself lies above the input capsule (the bottom margin).
        messageList.positionViewAtEnd();
        const to = root.listEnd();
        messageList.contentY = to;
        const motion = LexoMotion.standard;
        if (motion === null || Math.abs(to - from) < 1)
            return;
        messageList.contentY = from;
        scroll.to = to;
        scroll.duration = motion.durationMs;
        scroll.easing.bezierCurve = motion.bezierCurve;
        scroll.start();
    }

    function listEnd(): real {
        const top = messageList.originY - messageList.topMargin;
        return Math.max(top, messageList.originY + messageList.contentHeight + messageList.bottomMargin - messageList.height);
    }

    // Once the change that called for it has been applied.
    Timer {
        id: scrollSoon

        interval: 0
        onTriggered: root.scrollToBottom()
    }

    NumberAnimation {
        id: scroll

        objectName: "scrollAnimation"
        target: messageList
        property: "contentY"
        easing.type: Easing.BezierSpline
        // Rows measured while the list moved may have grown it: end on the last row all the same.
        onFinished: {
            if (!messageList.atYEnd && !messageList.dragging)
                messageList.contentY = root.listEnd();
        }
    }

    Connections {
        target: root.conversation

        function onIsSendingChanged() {
            scrollSoon.restart();
        }
        function onPendingTranscriptChanged() {
            root.landTranscript();
        }
    }

    Connections {
        target: root.conversation.messages

        function onCountChanged() {
            scrollSoon.restart();
        }
    }

    Shortcut {
        sequence: "Ctrl+Return"
        enabled: root.visible && root.trailingControl === ChatViewModel.TrailingControl.send
        onActivated: root.submit()
    }

    ColumnLayout {
        objectName: "emptyState"
        visible: root.isEmpty
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -bottomBar.height / 2
        spacing: LexoSpacing.xs

        LexoSymbol {
            Layout.alignment: Qt.AlignHCenter
            symbol: "bubble.left.and.bubble.right"
            size: 32
            color: LexoColor.mutedText
        }

        LexoText {
            objectName: "emptyTitle"
            Layout.alignment: Qt.AlignHCenter
            text: LexoTexts.text("agent.emptyTitle")
            textStyle: LexoTextStyle.titleEmphasis
            color: LexoColor.onSurface
        }

        LexoText {
            objectName: "emptyHint"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            text: LexoTexts.text("agent.emptyHint")
            textStyle: LexoTextStyle.caption
            color: LexoColor.mutedText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    ListView {
        id: messageList

        objectName: "messageList"
        // The band of the new-conversation button stays clear: rows scroll away under its lower edge.
        anchors.fill: parent
        anchors.topMargin: root.newConversationBand
        visible: !root.isEmpty
        topMargin: LexoSpacing.xs
        bottomMargin: LexoSpacing.md + bottomBar.height
        spacing: LexoSpacing.md
        clip: true
        model: root.conversation.messages
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            objectName: "messageScrollBar"
        }

        delegate: ChatMessageRow {
            required property int index

            objectName: "messageRow_" + index
            x: (messageList.width - root.columnWidth) / 2
            width: root.columnWidth
            viewModel: root.viewModel
        }
    }

    LexoPressable {
        id: newConversation

        objectName: "newConversationButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: root.newConversationTop
        anchors.rightMargin: LexoSpacing.lg
        enabled: !root.isEmpty
        opacity: newConversation.enabled ? 1 : 0.4
        Accessible.name: LexoTexts.text("agent.newConversation")
        onClicked: {
            root.viewModel.newConversation();
            field.forceActiveFocus();
        }

        LexoText {
            text: LexoTexts.text("agent.newConversation")
            color: newConversation.hovered && newConversation.enabled ? LexoColor.primary : LexoColor.onSurface
        }
    }

    Item {
        id: bottomBar

        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: cardLayer.implicitHeight + 8 + capsule.height + 16

        // Directly above the input capsule; takes no room while no card is shown.
        ChatWordCardLayer {
            id: cardLayer

            objectName: "wordCardLayer"
            width: bottomBar.width
            height: cardLayer.implicitHeight
            wordCards: root.viewModel.wordCards
            onSpeak: text => root.speak(text)
        }

        LexoShadowView {
            anchors.fill: capsule
            shadow: LexoShadow.large
            cornerRadius: capsule.height / 2
        }

        LexoGlass {
            id: capsule

            objectName: "inputBar"
            x: LexoSpacing.md
            y: cardLayer.implicitHeight + LexoSpacing.xs
            width: bottomBar.width - 2 * LexoSpacing.md
            height: 46
            radius: height / 2
            role: "dock"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: LexoSpacing.lg
                anchors.rightMargin: LexoSpacing.xs
                anchors.topMargin: LexoSpacing.xs
                anchors.bottomMargin: LexoSpacing.xs
                spacing: LexoSpacing.sm

                TextField {
                    id: field

                    objectName: "chatInput"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    background: null
                    padding: 0
                    focus: true
                    color: LexoColor.onSurface
                    font.pixelSize: LexoTextStyle.body.size
                    placeholderText: LexoTexts.text("agent.inputPlaceholder")
                    placeholderTextColor: LexoColor.mutedText
                    selectionColor: Qt.alpha(LexoColor.primary, 0.3)
                    selectedTextColor: LexoColor.onSurface
                    cursorDelegate: LexoCaret {}
                    Keys.onReturnPressed: event => root.returnPressed(event)
                    Keys.onEnterPressed: event => root.returnPressed(event)
                }

                LexoPressable {
                    objectName: "stopButton"
                    visible: root.trailingControl === ChatViewModel.TrailingControl.stop
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                    focusRadius: 15
                    Accessible.name: LexoTexts.text("agent.stop")
                    onClicked: root.conversation.cancelStream()

                    Rectangle {
                        width: 30
                        height: 30
                        radius: width / 2
                        color: Qt.alpha(LexoColor.onSurface, 0.08)

                        LexoSymbol {
                            anchors.centerIn: parent
                            symbol: "xmark"
                            size: 16
                            color: LexoColor.onSurface
                        }
                    }
                }

                LexoPressable {
                    objectName: "sendButton"
                    visible: root.trailingControl === ChatViewModel.TrailingControl.send
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                    focusRadius: 15
                    Accessible.name: LexoTexts.text("agent.send")
                    onClicked: root.submit()

                    Rectangle {
                        width: 30
                        height: 30
                        radius: width / 2
                        color: LexoColor.primary

                        LexoSymbol {
                            anchors.centerIn: parent
                            symbol: "arrow.up"
                            size: 16
                            color: LexoColor.onPrimary
                        }
                    }
                }

                LexoPressable {
                    id: mic

                    objectName: "micButton"
                    visible: root.trailingControl === ChatViewModel.TrailingControl.mic
                    enabled: !root.conversation.isTranscribing
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                    focusRadius: 15
                    Accessible.name: mic.tip
                    toolTip: mic.tip
                    onClicked: root.conversation.toggleRecording()

                    readonly property string tip: LexoTexts.text(root.conversation.isRecording ? "agent.stopSpeaking" : "agent.clickToSpeak")

                    Rectangle {
                        objectName: "micCircle"
                        width: 30
                        height: 30
                        radius: width / 2
                        color: root.conversation.isRecording ? LexoColor.primary : mic.hovered ? Qt.alpha(LexoColor.onSurface, 0.08) : "transparent"

                        LexoSpinner {
                            objectName: "transcribingSpinner"
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            // The control's own padding would leave the dots too small to see.
                            padding: 0
                            visible: root.conversation.isTranscribing
                            running: root.conversation.isTranscribing
                        }

                        LexoSymbol {
                            anchors.centerIn: parent
                            visible: !root.conversation.isTranscribing
                            symbol: "mic"
                            size: 17
                            color: root.conversation.isRecording ? LexoColor.onPrimary : LexoColor.onSurface
                        }
                    }
                }

                Item {
                    objectName: "trailingSpace"
                    visible: root.trailingControl === ChatViewModel.TrailingControl.none
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                }
            }
        }
    }

    function returnPressed(event: KeyEvent) {
        event.accepted = true;
        // Ctrl+Return belongs to the send button's shortcut.
        if (event.modifiers & Qt.ControlModifier)
            return;
        root.submit();
    }
}
