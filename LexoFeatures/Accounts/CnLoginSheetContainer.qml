pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The China edition's login sheet: the SMS form over one login model for as long as the sheet is
// open (typing survives every account state but signed in), a close button, and closing by
// itself when the account turns signed in. Emits `dismissed` once closed.
LexoSheet {
    id: root

    required property CnAccountViewModel viewModel
    required property url termsURL
    required property url privacyURL
    // The inset of the form.
    readonly property real contentInset: 28

    signal dismissed

    objectName: "cnLoginSheet"
    padding: 0
    onAboutToShow: presenter.present()
    onClosed: {
        presenter.release();
        root.dismissed();
    }

    Connections {
        target: root.viewModel

        // Any change counts, not the state the sheet opened with.
        function onStateChanged() {
            if (root.viewModel.isSignedIn && root.opened)
                root.close();
        }
    }

    CnLoginPresenter {
        id: presenter

        account: root.viewModel
    }

    LexoSheetContainer {
        id: container

        sheetWidth: "compact"
        color: "transparent"

        Item {
            width: container.contentWidth
            height: form.height + 2 * root.contentInset

            // The form exists while the sheet holds a login model.
            Column {
                id: form

                x: root.contentInset
                y: root.contentInset
                width: container.contentWidth - 2 * root.contentInset

                Repeater {
                    model: presenter.isPresented ? 1 : 0

                    CnLoginSheet {
                        objectName: "cnLoginForm"
                        focus: true
                        viewModel: presenter.model
                        countdownText: presenter.resendCountdownText
                        termsURL: root.termsURL
                        privacyURL: root.privacyURL
                        onLinkActivated: link => Qt.openUrlExternally(link)
                    }
                }
            }

            AccountSheetCloseButton {
                objectName: "closeButton"
                onClicked: root.close()
            }
        }
    }
}
