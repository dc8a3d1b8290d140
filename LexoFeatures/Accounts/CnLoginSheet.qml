pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The China edition's SMS login form: the number and the consent, then the texted 6-digit code.
// As tall as its content, as wide as its parent. Success shows nothing here: the account turns
// signed in and the container closes.
Column {
    id: root

    required property CnLoginViewModel viewModel
    // The resend row's countdown, "42 秒后可重发".
    required property string countdownText
    required property url termsURL
    required property url privacyURL

    readonly property bool codeStep: root.viewModel.step === CnLoginViewModel.Step.code

    // Typing goes to the step on show: the hidden field of the other step never keeps the keys.
    onCodeStepChanged: (root.codeStep ? codeField : phoneField).forceActiveFocus()

    // A consent link was chosen; the container opens it in the browser.
    signal linkActivated(url link)

    // One Return press acts once: a field that handles it takes it; otherwise the step's button.
    function submit() {
        if (root.codeStep) {
            if (root.viewModel.canVerify)
                root.viewModel.verify();
        } else if (root.viewModel.canSendCode) {
            root.viewModel.sendCode();
        }
    }

    width: parent ? parent.width : implicitWidth
    spacing: LexoSpacing.xl
    Keys.onReturnPressed: event => {
        if (event.modifiers === Qt.NoModifier)
            root.submit();
    }
    Keys.onEnterPressed: root.submit()

    SheetHeader {
        objectName: "cnHeader"
        symbol: "person"
        symbolTopSpace: 0
        subtitleWidth: 300
        title: root.codeStep ? "输入验证码" : "登录 Lexo"
        subtitle: root.codeStep ? root.viewModel.codeSentNotice : "当前设备全功能可用 · 登录后词库 / 练习进度多端同步"
    }

    // The number step.
    Column {
        width: root.width
        visible: !root.codeStep
        spacing: LexoSpacing.sm

        LexoTextField {
            id: phoneField

            objectName: "phoneField"
            width: parent.width
            font.pixelSize: LexoTextStyle.title2.size
            placeholderText: "11 位手机号"
            inputMethodHints: Qt.ImhDialableCharactersOnly | Qt.ImhNoPredictiveText
            text: root.viewModel.phone
            onTextEdited: root.viewModel.phone = phoneField.text
            Keys.onReturnPressed: root.submit()
            Keys.onEnterPressed: root.submit()
        }
        Row {
            objectName: "consentRow"
            width: parent.width
            spacing: 6

            CheckBox {
                id: consent

                objectName: "consentBox"
                padding: 0
                checked: root.viewModel.agreedToTerms
                Accessible.name: "我已阅读并同意《用户协议》和《隐私政策》"
                onToggled: root.viewModel.agreedToTerms = consent.checked
            }
            Row {
                anchors.verticalCenter: consent.verticalCenter

                LexoText {
                    text: "我已阅读并同意"
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                }
                LexoPressable {
                    objectName: "termsLink"
                    Accessible.name: "用户协议"
                    onClicked: root.linkActivated(root.termsURL)

                    LexoText {
                        text: "《用户协议》"
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.primary
                    }
                }
                LexoText {
                    text: "和"
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                }
                LexoPressable {
                    objectName: "privacyLink"
                    Accessible.name: "隐私政策"
                    onClicked: root.linkActivated(root.privacyURL)

                    LexoText {
                        text: "《隐私政策》"
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.primary
                    }
                }
            }
        }
        LexoButton {
            objectName: "sendButton"
            label: "发送验证码"
            size: "lg"
            fullWidth: true
            isLoading: root.viewModel.isWorking
            enabled: root.viewModel.canSendCode
            onClicked: root.viewModel.sendCode()
        }
    }

    // The code step.
    Column {
        width: root.width
        visible: root.codeStep
        spacing: LexoSpacing.sm

        LexoTextField {
            id: codeField

            objectName: "codeField"
            width: parent.width
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 28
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
            objectName: "loginButton"
            label: "登录"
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
            changeLabel: "换手机号"
            seconds: root.viewModel.resendCooldownSeconds
            countdownText: root.countdownText
            working: root.viewModel.isWorking
            onChangeClicked: root.viewModel.changePhone()
            onResendClicked: root.viewModel.sendCode()
        }
    }

    AccountErrorBox {
        objectName: "cnError"
        visible: root.viewModel.hasError
        message: root.viewModel.errorMessage
        hint: root.viewModel.errorSuggestion
    }
}
