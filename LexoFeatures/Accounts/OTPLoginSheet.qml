pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The e-mail code sheet of the global edition: choose register or sign in and type the address,
// then type the mailed 6-digit code. Closes itself when the model reports success; emits
// `dismissed` once closed.
LexoSheet {
    id: root

    required property OTPLoginViewModel viewModel
    // The resend row's countdown, "42 秒后可重发".
    required property string countdownText

    readonly property bool codeStep: root.viewModel.step === OTPLoginViewModel.Step.code
    readonly property bool signup: root.viewModel.mode === OTPLoginViewModel.Mode.signup
    // The sheet's height (taller only where a long failure would push the footer out) and the inset
    // of its content.
    readonly property real formHeight: 500
    readonly property real contentInset: 28
    // The code field's digits, larger than the scale's titles.
    readonly property real codeDigitSize: 28

    signal dismissed

    // Typing goes to the step on show: the hidden field of the other step never keeps the keys.
    onOpened: (root.codeStep ? codeField : emailField).forceActiveFocus()
    onCodeStepChanged: (root.codeStep ? codeField : emailField).forceActiveFocus()

    padding: 0
    onClosed: root.dismissed()

    // One Return press acts once: a field that handles it takes it; otherwise the step's button.
    function submit() {
        if (root.codeStep) {
            if (root.viewModel.canVerify)
                root.viewModel.verify();
        } else if (root.viewModel.canSendCode) {
            root.viewModel.sendCode();
        }
    }

    Connections {
        target: root.viewModel

        function onDidSucceedChanged() {
            if (root.viewModel.didSucceed)
                root.close();
        }
    }

    LexoSheetContainer {
        id: container

        sheetWidth: "regular"
        sheetHeight: Math.max(root.formHeight, column.implicitHeight + 2 * root.contentInset)
        color: "transparent"

        Item {
            width: container.contentWidth
            height: container.sheetHeight
            focus: true
            Keys.onReturnPressed: event => {
                if (event.modifiers === Qt.NoModifier)
                    root.submit();
            }
            Keys.onEnterPressed: root.submit()

            ColumnLayout {
                id: column

                anchors.fill: parent
                anchors.margins: root.contentInset
                spacing: LexoSpacing.xl

                SheetHeader {
                    objectName: "otpHeader"
                    Layout.fillWidth: true
                    symbol: root.codeStep ? "lock.shield" : "message"
                    title: root.codeStep ? LexoTexts.text("accounts.enterCode") : LexoTexts.text("accounts.continueWithEmail")
                    subtitleWidth: 340
                    subtitle: root.codeStep ? LexoTexts.format("accounts.emailCodeSent", [root.viewModel.email]) : root.signup ? LexoTexts.text("accounts.signupSubtitle") : LexoTexts.text("accounts.loginSubtitle")
                }

                // The e-mail step.
                Column {
                    Layout.fillWidth: true
                    visible: !root.codeStep
                    spacing: LexoSpacing.sm

                    Row {
                        id: modes

                        width: parent.width
                        spacing: LexoSpacing.xs

                        Repeater {
                            model: [
                                {
                                    "mode": OTPLoginViewModel.Mode.signup,
                                    "label": LexoTexts.text("accounts.signupMode"),
                                    "name": "signupMode"
                                },
                                {
                                    "mode": OTPLoginViewModel.Mode.login,
                                    "label": LexoTexts.text("accounts.loginMode"),
                                    "name": "loginMode"
                                }
                            ]

                            LexoPressable {
                                id: modeButton

                                required property var modelData
                                readonly property bool current: root.viewModel.mode === modeButton.modelData.mode

                                objectName: modeButton.modelData.name
                                width: (modes.width - modes.spacing) / 2
                                height: modeLabel.implicitHeight + 12
                                Accessible.name: modeButton.modelData.label
                                onClicked: root.viewModel.mode = modeButton.modelData.mode

                                Rectangle {
                                    width: modeButton.width
                                    height: modeButton.height
                                    radius: LexoRadius.sm
                                    color: modeButton.current ? LexoColor.primaryContainer : Qt.alpha(LexoColor.onSurface, 0.05)

                                    LexoText {
                                        id: modeLabel

                                        anchors.centerIn: parent
                                        text: modeButton.modelData.label
                                        textStyle: LexoTextStyle.label
                                        color: modeButton.current ? LexoColor.onPrimaryContainer : LexoColor.onSurfaceVariant
                                    }
                                }
                            }
                        }
                    }
                    LexoTextField {
                        id: emailField

                        objectName: "emailField"
                        width: parent.width
                        font.pixelSize: LexoTextStyle.body.size
                        placeholderText: "name@example.com"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                        text: root.viewModel.email
                        onTextEdited: root.viewModel.email = emailField.text
                        Keys.onReturnPressed: root.submit()
                        Keys.onEnterPressed: root.submit()
                    }
                    LexoButton {
                        objectName: "sendButton"
                        label: LexoTexts.text("accounts.sendCode")
                        size: "lg"
                        fullWidth: true
                        isLoading: root.viewModel.isWorking
                        enabled: root.viewModel.canSendCode
                        onClicked: root.viewModel.sendCode()
                    }
                }

                // The code step.
                Column {
                    Layout.fillWidth: true
                    visible: root.codeStep
                    spacing: LexoSpacing.sm

                    LexoTextField {
                        id: codeField

                        objectName: "codeField"
                        width: parent.width
                        font.family: "DejaVu Sans Mono"
                        font.pixelSize: root.codeDigitSize
                        font.weight: Font.DemiBold
                        horizontalAlignment: TextInput.AlignHCenter
                        placeholderText: "123456"
                        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                        text: root.viewModel.code
                        onTextEdited: root.viewModel.code = codeField.text
                        Keys.onReturnPressed: root.submit()
                        Keys.onEnterPressed: root.submit()
                    }
                    LexoButton {
                        objectName: "verifyButton"
                        label: root.signup ? LexoTexts.text("accounts.signupAndSignIn") : LexoTexts.text("common.signIn")
                        size: "lg"
                        fullWidth: true
                        isLoading: root.viewModel.isWorking
                        enabled: root.viewModel.canVerify
                        onClicked: root.viewModel.verify()
                    }
                    Item {
                        width: parent.width
                        height: LexoSpacing.xxs
                    }
                    CodeStepRow {
                        changeLabel: LexoTexts.text("accounts.changeEmail")
                        seconds: root.viewModel.resendCooldownSeconds
                        countdownText: root.countdownText
                        working: root.viewModel.isWorking
                        onChangeClicked: root.viewModel.changeEmail()
                        onResendClicked: root.viewModel.sendCode()
                    }
                }

                AccountErrorBox {
                    objectName: "otpError"
                    Layout.fillWidth: true
                    visible: root.viewModel.hasError
                    message: root.viewModel.lastError.message
                    hint: root.viewModel.lastError.hint
                }

                Item {
                    Layout.fillHeight: true
                    Layout.minimumHeight: 0
                }

                LexoText {
                    objectName: "footer"
                    Layout.fillWidth: true
                    text: root.codeStep ? LexoTexts.text("accounts.codeNotReceived") : LexoTexts.text("accounts.firstUseHint")
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.mutedText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }

            AccountSheetCloseButton {
                objectName: "otpCloseButton"
                onClicked: root.close()
            }
        }
    }
}
