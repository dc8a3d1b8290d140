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

    readonly property real consentGap: 6
    // The code field's digits, larger than the scale's titles.
    readonly property real codeDigitSize: 28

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
        title: root.codeStep ? LexoTexts.text("accounts.enterCode") : LexoTexts.text("accounts.signInTitle")
        subtitle: root.codeStep ? root.viewModel.codeSentNotice : LexoTexts.text("accounts.cnSignInSubtitle")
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
            placeholderText: LexoTexts.text("accounts.phonePlaceholder")
            inputMethodHints: Qt.ImhDialableCharactersOnly | Qt.ImhNoPredictiveText
            text: root.viewModel.phone
            onTextEdited: root.viewModel.phone = phoneField.text
            Keys.onReturnPressed: root.submit()
            Keys.onEnterPressed: root.submit()
        }
        Row {
            objectName: "consentRow"
            width: parent.width
            spacing: root.consentGap

            CheckBox {
                id: consent

                objectName: "consentBox"
                padding: 0
                checked: root.viewModel.agreedToTerms
                Accessible.name: LexoTexts.text("accounts.consentAccessible")
                onToggled: root.viewModel.agreedToTerms = consent.checked
            }
            Row {
                anchors.verticalCenter: consent.verticalCenter

                LexoText {
                    text: LexoTexts.text("accounts.consentLead")
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                }
                LexoPressable {
                    objectName: "termsLink"
                    Accessible.name: LexoTexts.text("accounts.userAgreement")
                    onClicked: root.linkActivated(root.termsURL)

                    LexoText {
                        text: LexoTexts.text("accounts.userAgreementLink")
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.primary
                    }
                }
                LexoText {
                    text: LexoTexts.text("accounts.consentAnd")
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                }
                LexoPressable {
                    objectName: "privacyLink"
                    Accessible.name: LexoTexts.text("common.privacyPolicy")
                    onClicked: root.linkActivated(root.privacyURL)

                    LexoText {
                        text: LexoTexts.text("accounts.privacyPolicyLink")
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.primary
                    }
                }
            }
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
        width: root.width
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
            objectName: "loginButton"
            label: LexoTexts.text("common.signIn")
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
            changeLabel: LexoTexts.text("accounts.changePhone")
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
        message: root.viewModel.lastError.message
        hint: root.viewModel.lastError.hint
    }
}
