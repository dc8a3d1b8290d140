pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The global edition's sign-in chooser: Google in the browser, or an e-mail code in the sheet it
// opens above itself. Shows the account model's work and last failure, and closes itself when the
// account turns signed in (not for a user already signed in when it opened). Emits `dismissed`
// once closed, by its close button, Escape or the sign-in.
LexoSheet {
    id: root

    required property AccountViewModel viewModel
    // Whether the account was signed in at the last look; a change to true closes the sheet.
    property bool lastSignedIn: false
    // The chooser's height (taller only where a long failure would push the last line out) and the
    // inset of its content.
    readonly property real chooserHeight: 430
    readonly property real contentInset: 28
    // The widest the hint at the foot wraps at.
    readonly property real hintWidth: 300

    signal dismissed

    objectName: "signInSheet"
    padding: 0
    onAboutToShow: root.lastSignedIn = root.viewModel.isSignedIn
    onClosed: {
        root.viewModel.showingOTPSheet = false;
        root.dismissed();
    }

    Connections {
        target: root.viewModel

        function onStateChanged() {
            const signedIn = root.viewModel.isSignedIn;
            const turnedSignedIn = signedIn && !root.lastSignedIn;
            root.lastSignedIn = signedIn;
            if (turnedSignedIn && root.opened)
                root.close();
        }
        // A new model for each presentation of the e-mail sheet, made before the sheet is; handed
        // back once the sheet has gone (at once when none was made).
        function onShowingOTPSheetChanged() {
            if (root.viewModel.showingOTPSheet)
                otpPresenter.present();
            else if (otpSlot.item === null)
                otpPresenter.release();
        }
    }

    // The e-mail code sheet's model, new for each presentation.
    OTPLoginPresenter {
        id: otpPresenter

        account: root.viewModel
    }

    LexoSheetContainer {
        id: container

        sheetWidth: "compact"
        sheetHeight: Math.max(root.chooserHeight, column.implicitHeight + 2 * root.contentInset)
        color: "transparent"

        Item {
            id: content

            width: container.contentWidth
            height: container.sheetHeight

            ColumnLayout {
                id: column

                anchors.fill: parent
                anchors.margins: root.contentInset
                spacing: LexoSpacing.xl

                SheetHeader {
                    objectName: "chooserHeader"
                    Layout.fillWidth: true
                    symbol: "person"
                    title: LexoTexts.text("accounts.signInTitle")
                    subtitle: LexoTexts.text("accounts.signInSubtitle")
                }

                Column {
                    Layout.fillWidth: true
                    spacing: LexoSpacing.sm

                    LexoButton {
                        objectName: "googleButton"
                        label: LexoTexts.text("accounts.signInWithGoogle")
                        variant: "primary"
                        size: "lg"
                        systemImage: "g.circle.fill"
                        fullWidth: true
                        isLoading: root.viewModel.isWorking
                        onClicked: root.viewModel.signInWithGoogle()
                    }
                    LexoButton {
                        objectName: "emailButton"
                        label: LexoTexts.text("accounts.signInWithEmail")
                        variant: "secondary"
                        size: "lg"
                        systemImage: "envelope.fill"
                        fullWidth: true
                        enabled: !root.viewModel.isWorking
                        onClicked: root.viewModel.showingOTPSheet = true
                    }
                    // While Google waits in the browser: where to look, and a way out of it.
                    Item {
                        objectName: "googleWaiting"
                        width: parent.width
                        height: waitingText.implicitHeight
                        visible: root.viewModel.isSigningInWithGoogle

                        LexoText {
                            id: waitingText

                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            text: LexoTexts.text("accounts.finishInBrowser")
                            textStyle: LexoTextStyle.caption
                            color: LexoColor.onSurfaceVariant
                        }
                        LexoPressable {
                            objectName: "cancelGoogleButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.name: LexoTexts.text("common.cancel")
                            // Focus leaves the row before it hides.
                            onClicked: {
                                content.forceActiveFocus();
                                root.viewModel.cancelGoogleSignIn();
                            }

                            LexoText {
                                text: LexoTexts.text("common.cancel")
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.primary
                            }
                        }
                    }
                }

                AccountErrorBox {
                    objectName: "chooserError"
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
                    objectName: "appleEmailHint"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: root.hintWidth
                    Layout.preferredWidth: Math.min(implicitWidth, root.hintWidth)
                    text: root.viewModel.appleEmailHint
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.mutedText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }

            AccountSheetCloseButton {
                objectName: "closeButton"
                onClicked: root.close()
            }
        }
    }

    Component {
        id: otpSheetComponent

        OTPLoginSheet {
            objectName: "otpLoginSheet"
            viewModel: otpPresenter.model
            countdownText: otpPresenter.resendCountdownText
        }
    }
    // The e-mail code sheet above this one while the account model asks for it. The sheet goes
    // before its model is handed back, so it never sees the model go.
    LexoSheetSlot {
        id: otpSlot

        owner: root.parent
        sheet: otpSheetComponent
        shown: root.viewModel.showingOTPSheet
        onDismissed: {
            root.viewModel.showingOTPSheet = false;
            otpPresenter.release();
        }
    }
}
