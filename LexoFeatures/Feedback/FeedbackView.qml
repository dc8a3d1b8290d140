pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Feedback

// The conversation with the developers, 620 × 620: the title with the close button, the messages
// (or, while there are none, the loading line, the error panel with "重试", or the empty note), and
// the composer. Return sends, Shift+Return starts a new line, Ctrl+Return is the send button's key;
// the button is dimmed and off while the text is blank or a send runs. Everything shown is the
// model's, so closing the sheet keeps the draft, the messages and the error.
LexoSheetContainer {
    id: root

    readonly property real closeButtonInset: 15
    readonly property real errorIconGap: 6
    readonly property real errorIconSize: 14
    readonly property real contentInset: LexoSpacing.lg
    readonly property real dividerThickness: 1
    readonly property real sendGap: LexoSpacing.xs

    required property FeedbackViewModel viewModel

    readonly property int messageCount: root.viewModel.messages.count

    signal dismissed

    objectName: "feedbackView"
    sheetWidth: "large"
    sheetHeight: 620

    // Puts the newest message at the bottom: at once the first time the list shows, animated after.
    function scrollToNewest() {
        if (root.viewModel.area !== FeedbackViewModel.Area.list)
            return;
        scroll.stop();
        const from = messageList.contentY;
        messageList.positionViewAtEnd();
        const to = messageList.contentY;
        const motion = LexoMotion.standard;
        if (!messageList.settled || motion === null || Math.abs(to - from) < 1) {
            messageList.settled = true;
            return;
        }
        messageList.contentY = from;
        scroll.to = to;
        scroll.duration = motion.durationMs;
        scroll.easing.bezierCurve = motion.bezierCurve;
        scroll.start();
    }

    function returnPressed(event) {
        event.accepted = true;
        if (event.modifiers & Qt.ShiftModifier) {
            field.remove(field.selectionStart, field.selectionEnd);
            field.insert(field.cursorPosition, "\n");
            return;
        }
        root.viewModel.send();
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        context: Qt.WindowShortcut
        enabled: root.visible && sendButton.enabled
        onActivated: root.viewModel.send()
    }

    // Once the change that called for it has been laid out.
    Timer {
        id: scrollSoon

        interval: 0
        onTriggered: root.scrollToNewest()
    }
    Connections {
        target: root.viewModel.messages

        function onCountChanged() {
            scrollSoon.restart();
        }
    }
    Connections {
        target: root.viewModel

        function onAreaChanged() {
            scrollSoon.restart();
        }
    }

    Item {
        width: root.contentWidth
        height: root.sheetHeight

        Column {
            anchors.fill: parent

            Item {
                id: header

                width: parent.width
                height: 16 + title.height + 16

                LexoText {
                    id: title

                    objectName: "feedbackTitle"
                    x: root.contentInset
                    anchors.verticalCenter: parent.verticalCenter
                    text: LexoTexts.text("feedback.title")
                    textStyle: LexoTextStyle.titleEmphasis
                    color: LexoColor.onSurface
                }

                LexoPressable {
                    objectName: "feedbackCloseButton"
                    anchors.right: parent.right
                    anchors.rightMargin: root.closeButtonInset
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 28
                    implicitHeight: 28
                    focusRadius: LexoRadius.sm
                    Accessible.name: LexoTexts.text("common.close")
                    onClicked: root.dismissed()

                    LexoSymbol {
                        anchors.centerIn: parent
                        symbol: "xmark"
                        size: 18
                        color: LexoColor.mutedText
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: root.dividerThickness
                color: LexoColor.subtleFill
            }

            Item {
                id: area

                objectName: "feedbackArea"
                width: parent.width
                height: root.sheetHeight - header.height - 2 * root.dividerThickness - composer.height

                Column {
                    objectName: "feedbackLoading"
                    visible: root.viewModel.area === FeedbackViewModel.Area.loading
                    anchors.centerIn: parent
                    spacing: LexoSpacing.sm

                    LexoSpinner {
                        objectName: "feedbackLoadingSpinner"
                        anchors.horizontalCenter: parent.horizontalCenter
                        running: parent.visible
                        width: 20
                        height: 20
                        padding: 0
                        palette.dark: LexoColor.mutedText
                    }
                    LexoText {
                        objectName: "feedbackLoadingText"
                        text: LexoTexts.text("feedback.loading")
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.mutedText
                    }
                }

                LexoErrorView {
                    objectName: "feedbackError"
                    visible: root.viewModel.area === FeedbackViewModel.Area.error
                    message: root.viewModel.lastError.message
                    suggestion: root.viewModel.lastError.hint.length > 0 ? root.viewModel.lastError.hint : LexoTexts.text("feedback.retryHint")
                    canRetry: true
                    hasRetryAction: true
                    errorStyle: "panel"
                    commandRetry: false
                    onRetryTriggered: root.viewModel.load()
                }

                LexoEmptyState {
                    objectName: "feedbackEmpty"
                    visible: root.viewModel.area === FeedbackViewModel.Area.empty
                    symbol: "message"
                    title: LexoTexts.text("feedback.emptyTitle")
                    supporting: LexoTexts.text("feedback.emptyNote")
                    fill: true
                }

                ListView {
                    id: messageList

                    // Shown once already: later changes scroll with an animation.
                    property bool settled: false

                    objectName: "feedbackMessageList"
                    anchors.fill: parent
                    visible: root.viewModel.area === FeedbackViewModel.Area.list
                    topMargin: LexoSpacing.md
                    bottomMargin: LexoSpacing.md
                    spacing: LexoSpacing.sm
                    clip: true
                    model: root.viewModel.messages
                    boundsBehavior: Flickable.StopAtBounds

                    ScrollBar.vertical: ScrollBar {
                        objectName: "feedbackScrollBar"
                        policy: messageList.contentHeight + messageList.topMargin + messageList.bottomMargin > messageList.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    }

                    delegate: FeedbackBubble {
                        required property int index

                        objectName: "feedbackMessage_" + index
                        x: root.contentInset
                        rowWidth: messageList.width - 2 * root.contentInset
                    }
                }

                NumberAnimation {
                    id: scroll

                    target: messageList
                    property: "contentY"
                    easing.type: Easing.BezierSpline
                }
            }

            Rectangle {
                width: parent.width
                height: root.dividerThickness
                color: LexoColor.subtleFill
            }

            Column {
                id: composer

                objectName: "feedbackComposer"
                width: parent.width
                leftPadding: LexoSpacing.lg
                rightPadding: LexoSpacing.lg
                topPadding: LexoSpacing.sm
                bottomPadding: LexoSpacing.md
                spacing: LexoSpacing.xs

                Row {
                    objectName: "feedbackInlineError"
                    visible: root.viewModel.hasError && root.messageCount > 0
                    width: parent.width - parent.leftPadding - parent.rightPadding
                    spacing: root.errorIconGap

                    LexoSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "exclamationmark.triangle"
                        size: root.errorIconSize
                        color: LexoColor.warning
                    }
                    LexoText {
                        objectName: "feedbackInlineErrorText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - root.errorIconSize - parent.spacing
                        elide: Text.ElideRight
                        text: root.viewModel.lastError.message
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.onSurfaceVariant
                    }
                }

                Item {
                    width: parent.width - parent.leftPadding - parent.rightPadding
                    height: Math.max(fieldFrame.height, sendButton.height)

                    Rectangle {
                        id: fieldFrame

                        readonly property real lineHeight: Math.max(LexoTextStyle.body.lineHeight, field.contentHeight / Math.max(1, field.lineCount))

                        objectName: "feedbackFieldFrame"
                        anchors.bottom: parent.bottom
                        width: parent.width - root.sendGap - sendButton.width
                        height: Math.min(field.implicitHeight, 6 * fieldFrame.lineHeight + field.topPadding + field.bottomPadding)
                        radius: LexoRadius.md
                        color: LexoColor.surfaceContainerLowest
                        border.width: field.activeFocus ? LexoState.focusBorderWidth : LexoState.borderWidth
                        border.color: field.activeFocus ? LexoColor.primary : LexoColor.outlineVariant

                        ScrollView {
                            id: fieldScroll

                            anchors.fill: parent
                            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                            TextArea {
                                id: field

                                objectName: "feedbackInput"
                                textFormat: TextEdit.PlainText
                                wrapMode: TextEdit.Wrap
                                background: null
                                leftPadding: LexoSpacing.sm
                                rightPadding: LexoSpacing.sm
                                topPadding: LexoSpacing.xs
                                bottomPadding: LexoSpacing.xs
                                color: LexoColor.onSurface
                                font.pixelSize: LexoTextStyle.body.size
                                placeholderText: LexoTexts.text("feedback.placeholder")
                                placeholderTextColor: LexoColor.mutedText
                                selectionColor: Qt.alpha(LexoColor.primary, 0.3)
                                selectedTextColor: LexoColor.onSurface
                                cursorDelegate: LexoCaret {}
                                text: root.viewModel.draft
                                onTextChanged: root.viewModel.draft = field.text
                                Keys.onReturnPressed: event => root.returnPressed(event)
                                Keys.onEnterPressed: event => root.returnPressed(event)
                            }
                        }
                    }

                    LexoPressable {
                        id: sendButton

                        objectName: "feedbackSendButton"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        implicitWidth: 36
                        implicitHeight: 36
                        enabled: root.viewModel.canSend
                        focusRadius: 18
                        Accessible.name: LexoTexts.text("feedback.send")
                        onClicked: root.viewModel.send()

                        Rectangle {
                            objectName: "feedbackSendFace"
                            width: 36
                            height: 36
                            radius: width / 2
                            color: LexoColor.primary
                            opacity: sendButton.enabled ? 1 : 0.4

                            LexoSpinner {
                                objectName: "feedbackSendSpinner"
                                anchors.centerIn: parent
                                visible: root.viewModel.isSending
                                running: root.viewModel.isSending
                                width: 18
                                height: 18
                                padding: 0
                                palette.dark: LexoColor.onPrimary
                            }
                            LexoSymbol {
                                anchors.centerIn: parent
                                visible: !root.viewModel.isSending
                                symbol: "arrow.up"
                                size: 18
                                color: LexoColor.onPrimary
                            }
                        }
                    }
                }
            }
        }
    }
}
