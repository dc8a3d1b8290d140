pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lexo.DesignSystem
import Lexo.Features.Capture

// The input capsule at the foot of the capture screen: a one-line field with the send button while
// it holds text, else the microphone; while recording, cancel, the level meter, the hint and the
// stop-and-send button. Return submits whatever the field holds (the model ignores blank text,
// keeps text longer than the backend takes, and queues text sent while a translation runs);
// Ctrl+Return is the send button's key. A text too long shows its length against the limit beside
// the field, and the send button stays off until it is short enough.
Item {
    id: root

    readonly property real meterBarGap: 3

    required property CaptureView view

    readonly property CaptureViewModel viewModel: root.view.viewModel
    readonly property VoiceInputController voiceInput: root.view.voiceInput
    readonly property var voice: root.voiceInput.capture
    readonly property bool busy: root.viewModel.state.isBusy
    readonly property bool hasText: root.viewModel.inputText.trim().length > 0
    readonly property bool tooLong: root.viewModel.inputTooLong
    readonly property bool recording: root.voice.isRecording

    function focusInput() {
        if (!root.recording)
            field.forceActiveFocus();
    }

    implicitHeight: 8 + capsule.height + 16

    Shortcut {
        sequence: "Ctrl+Return"
        enabled: root.visible && !root.recording && root.hasText && !root.busy && !root.tooLong
        onActivated: root.view.submitInput()
    }

    LexoShadowView {
        anchors.fill: capsule
        shadow: LexoShadow.large
        cornerRadius: capsule.height / 2
    }

    LexoGlass {
        id: capsule

        objectName: "inputDock"
        x: LexoSpacing.md
        y: LexoSpacing.xs
        width: root.width - 2 * LexoSpacing.md
        height: 46
        radius: height / 2
        role: "dock"

        RowLayout {
            objectName: "inputRow"
            anchors.fill: parent
            anchors.leftMargin: LexoSpacing.lg
            anchors.rightMargin: LexoSpacing.xs
            anchors.topMargin: LexoSpacing.xs
            anchors.bottomMargin: LexoSpacing.xs
            spacing: LexoSpacing.sm
            visible: !root.recording

            TextField {
                id: field

                objectName: "captureInput"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                background: null
                leftPadding: 0
                rightPadding: 0
                padding: 0
                color: LexoColor.onSurface
                font.pixelSize: LexoTextStyle.body.size
                placeholderText: LexoTexts.text("capture.inputPlaceholder")
                placeholderTextColor: LexoColor.mutedText
                Accessible.description: root.tooLong ? LexoTexts.format("capture.inputTooLong", [root.viewModel.maxInputLength]) : ""
                selectionColor: Qt.alpha(LexoColor.primary, 0.3)
                selectedTextColor: LexoColor.onSurface
                cursorDelegate: LexoCaret {}
                text: root.viewModel.inputText
                onTextEdited: {
                    const edited = field.text;
                    const caret = root.viewModel.editInput(edited, field.cursorPosition);
                    // A paste comes back as it will be sent, the caret at the end: it goes back to
                    // where the paste left it.
                    if (field.text !== edited)
                        field.cursorPosition = caret;
                }
                Keys.onReturnPressed: event => root.returnPressed(event)
                Keys.onEnterPressed: event => root.returnPressed(event)
            }

            LexoText {
                objectName: "inputLengthOverLimit"
                visible: root.tooLong
                Layout.alignment: Qt.AlignVCenter
                text: LexoTexts.format("capture.inputLengthOverLimit", [root.viewModel.inputLength, root.viewModel.maxInputLength])
                textStyle: LexoTextStyle.caption
                color: LexoColor.error
                Accessible.name: LexoTexts.format("capture.inputTooLong", [root.viewModel.maxInputLength])

                HoverHandler {
                    id: overLimitHover
                }

                ToolTip.visible: overLimitHover.hovered
                ToolTip.text: LexoTexts.format("capture.inputTooLong", [root.viewModel.maxInputLength])
                ToolTip.delay: 500
            }

            LexoSpinner {
                objectName: "dockBusy"
                visible: root.busy
                running: root.busy
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                Layout.alignment: Qt.AlignVCenter
            }

            LexoPressable {
                id: send

                objectName: "sendButton"
                visible: root.hasText
                enabled: !root.busy && !root.tooLong
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                Layout.alignment: Qt.AlignVCenter
                focusRadius: 15
                Accessible.name: LexoTexts.text("capture.send")
                onClicked: root.view.submitInput()

                Rectangle {
                    width: 30
                    height: 30
                    radius: width / 2
                    color: LexoColor.primary
                    opacity: send.enabled ? 1 : 0.5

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
                visible: !root.hasText
                enabled: !root.busy
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                Layout.alignment: Qt.AlignVCenter
                focusRadius: 15
                Accessible.name: LexoTexts.text("capture.clickToSpeak")
                toolTip: LexoTexts.text("capture.clickToSpeak")
                onClicked: root.voiceInput.start()

                Rectangle {
                    objectName: "micHoverFill"
                    width: 30
                    height: 30
                    radius: width / 2
                    color: mic.hovered ? Qt.alpha(LexoColor.onSurface, 0.08) : "transparent"

                    LexoSymbol {
                        anchors.centerIn: parent
                        symbol: "mic"
                        size: 17
                        color: LexoColor.onSurface
                        opacity: mic.enabled ? 1 : 0.4
                    }
                }
            }
        }

        RowLayout {
            objectName: "recordingRow"
            anchors.fill: parent
            anchors.leftMargin: LexoSpacing.lg
            anchors.rightMargin: LexoSpacing.xs
            anchors.topMargin: LexoSpacing.xs
            anchors.bottomMargin: LexoSpacing.xs
            spacing: LexoSpacing.sm
            visible: root.recording

            LexoPressable {
                objectName: "cancelRecordingButton"
                Layout.alignment: Qt.AlignVCenter
                Accessible.name: LexoTexts.text("common.cancel")
                onClicked: root.voiceInput.cancel()

                LexoText {
                    text: LexoTexts.text("common.cancel")
                    color: LexoColor.onSurfaceVariant
                }
            }

            Item {
                Layout.fillWidth: true
            }

            Row {
                objectName: "levelMeter"
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredHeight: 26
                spacing: root.meterBarGap

                Repeater {
                    model: 5

                    delegate: Item {
                        id: bar

                        required property int index

                        width: 3
                        height: 26

                        Rectangle {
                            objectName: "meterBar"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 3
                            height: root.voiceInput.meterHeightsAt(root.voice.level)[bar.index]
                            radius: width / 2
                            color: LexoColor.primary

                            Behavior on height {
                                enabled: LexoMotion.quick !== null

                                NumberAnimation {
                                    duration: 120
                                    easing.type: Easing.OutQuad
                                }
                            }
                        }
                    }
                }
            }

            LexoText {
                objectName: "recordingHint"
                Layout.alignment: Qt.AlignVCenter
                text: LexoTexts.text("capture.speakingClickToSend")
                textStyle: LexoTextStyle.caption
                color: LexoColor.mutedText
            }

            Item {
                Layout.fillWidth: true
            }

            LexoPressable {
                objectName: "stopAndSendButton"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                Layout.alignment: Qt.AlignVCenter
                focusRadius: 15
                Accessible.name: LexoTexts.text("capture.send")
                onClicked: root.voiceInput.stopAndSend()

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
        }
    }

    function returnPressed(event: KeyEvent) {
        event.accepted = true;
        // Ctrl+Return belongs to the send button's shortcut.
        if (event.modifiers & Qt.ControlModifier)
            return;
        root.view.submitInput();
    }

    Connections {
        target: root.view

        function onFocusInputRequested() {
            root.focusInput();
        }
    }
}
