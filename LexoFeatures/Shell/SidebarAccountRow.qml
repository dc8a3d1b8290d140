pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Feedback
import Lexo.Features.Shell

// The sidebar's footer: who is signed in (avatar and name; the account popover on click) or "登录"
// (the edition's sign-in sheet), and at the end the help menu, or "更新" while an update is known.
// The edition is the account model given: `accountViewModel` (global) or `cnAccountViewModel` (China).
// Nickname and avatar follow the profile at once.
Item {
    id: root

    readonly property real avatarSize: 24

    required property ShellWindowController shell
    required property AccountProfile profile
    readonly property AppServices services: root.shell.services

    property AccountViewModel accountViewModel: null
    property CnAccountViewModel cnAccountViewModel: null

    readonly property AccountModel account: root.accountViewModel ? root.accountViewModel : root.cnAccountViewModel
    readonly property bool signedIn: identity.isSignedIn
    readonly property string updateVersion: root.services && root.services.updater ? root.services.updater.availableUpdateVersion : ""
    readonly property string title: root.signedIn ? identity.rowTitle : LexoTexts.text("common.signIn")
    // The edition's sign-in sheet is up.
    property bool showingSignIn: false
    property bool isIdentityHovered: false
    // A sign-out from the popover runs; its failure is shown above the row until the next click.
    property bool isSigningOut: false
    property string signOutError

    objectName: "sidebarAccountRow"
    width: parent ? parent.width : implicitWidth
    implicitHeight: errorLine.height + content.implicitHeight + 2 * LexoSpacing.xxs
    height: root.implicitHeight

    // Opens the edition's sign-in sheet; it closes itself once the account is signed in.
    function presentSignIn() {
        root.showingSignIn = root.accountViewModel !== null || root.cnAccountViewModel !== null;
    }
    // Starts the edition's sign-out and returns at once; the account model reports how it ends.
    function signOut() {
        root.signOutError = "";
        root.isSigningOut = true;
        if (root.accountViewModel)
            root.accountViewModel.signOut();
        else if (root.cnAccountViewModel)
            root.cnAccountViewModel.signOut();
    }
    // The conversation with the developers, once its model exists.
    function openFeedback() {
        if (root.services && root.services.feedbackViewModel)
            feedbackSheet.open();
    }

    Connections {
        target: root.account
        function onIsWorkingChanged() {
            if (root.account.isWorking || !root.isSigningOut)
                return;
            root.isSigningOut = false;
            root.signOutError = root.account.hasError ? root.account.lastError.message : "";
        }
    }

    // A notice that the server ended the sign-in offers it again here.
    Connections {
        target: root.cnAccountViewModel
        function onSignInAsked() {
            root.presentSignIn();
        }
    }

    AccountIdentity {
        id: identity

        account: root.account
        profile: root.profile
    }

    Item {
        id: errorLine

        y: LexoSpacing.xxs
        width: root.width
        height: root.signOutError.length > 0 ? errorText.implicitHeight + LexoSpacing.xxs : 0

        LexoText {
            id: errorText

            objectName: "accountSignOutError"
            x: LexoSpacing.sm
            width: root.width - 2 * LexoSpacing.sm
            visible: root.signOutError.length > 0
            wrapMode: Text.Wrap
            text: root.signOutError
            textStyle: LexoTextStyle.caption
            color: LexoColor.error
        }
    }

    RowLayout {
        id: content

        x: LexoSpacing.xxs
        y: LexoSpacing.xxs + errorLine.height
        width: root.width - 2 * LexoSpacing.xxs
        spacing: LexoSpacing.xs

        LexoPressable {
            id: identityButton

            objectName: "accountIdentityButton"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            implicitHeight: identityContent.implicitHeight + 12
            focusRadius: LexoRadius.sm
            Accessible.name: root.title
            onHoveredChanged: root.isIdentityHovered = identityButton.hovered
            onClicked: {
                root.signOutError = "";
                root.signedIn ? popover.open() : root.presentSignIn();
            }

            Rectangle {
                anchors.fill: parent
                radius: LexoRadius.sm
                color: root.isIdentityHovered ? Qt.alpha(LexoColor.onSurface, 0.05) : "transparent"
            }
            Row {
                id: identityContent

                x: LexoSpacing.xs
                y: 6
                width: identityButton.width - 2 * LexoSpacing.xs
                spacing: LexoSpacing.xs

                LexoAvatar {
                    objectName: "accountRowAvatar"
                    anchors.verticalCenter: parent.verticalCenter
                    avatarID: root.signedIn ? identity.rowAvatarID : ""
                    text: root.signedIn ? identity.rowName : ""
                    size: root.avatarSize
                }
                LexoText {
                    objectName: "accountRowTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: identityContent.width - root.avatarSize - identityContent.spacing
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: root.title
                    textStyle: LexoTextStyle.body
                    color: LexoColor.onSurface
                }
            }
        }

        LexoPressable {
            id: updateButton

            objectName: "accountUpdateButton"
            visible: root.updateVersion.length > 0
            implicitWidth: updateLabel.implicitWidth + 20
            implicitHeight: 36
            focusRadius: 18
            Accessible.name: LexoTexts.text("shell.update")
            onClicked: root.shell.checkForUpdates()

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: LexoColor.primary
            }
            LexoText {
                id: updateLabel

                anchors.centerIn: parent
                text: LexoTexts.text("shell.update")
                textStyle: LexoTextStyle.caption
                color: LexoColor.onPrimary
            }
        }

        LexoMenu {
            id: helpMenu

            objectName: "accountHelpMenu"
            visible: root.updateVersion.length === 0
            minWidth: 200
            implicitWidth: 36
            implicitHeight: 36
            sections: [
                {
                    items: [
                        { title: LexoTexts.text("shell.replayOnboarding"), action: () => onboardingReplay.open() },
                        { title: LexoTexts.text("shell.keyboardShortcuts"), action: () => root.shell.router.selectedSidebar = AppRouter.Section.settings },
                        { title: LexoTexts.text("shell.usePhoneEdition"), action: () => phoneSheet.open() }
                    ]
                },
                {
                    items: [
                        { title: LexoTexts.text("shell.contactDeveloper"), action: () => root.openFeedback() }
                    ]
                }
            ]

            Item {
                width: 36
                height: 36

                // On the menu itself, above its trigger, so the trigger's press area does not hide the pointer.
                HoverHandler {
                    id: helpHover

                    parent: helpMenu
                }
                Rectangle {
                    anchors.fill: parent
                    radius: LexoRadius.sm
                    color: helpHover.hovered ? Qt.alpha(LexoColor.onSurface, LexoState.hoverOpacity) : "transparent"
                }
                LexoSymbol {
                    anchors.centerIn: parent
                    symbol: "questionmark.circle"
                    size: 16
                    color: LexoColor.mutedText
                }
            }
        }
    }

    SidebarAccountPopover {
        id: popover

        anchorItem: root
        router: root.shell.router
        uid: identity.uid
        avatarID: identity.rowAvatarID
        name: identity.rowTitle
        email: identity.rowEmail
        onSignOutRequested: root.signOut()
    }
    // The popover exists only for a signed-in user.
    onSignedInChanged: {
        if (!root.signedIn)
            popover.close();
    }

    // The edition's sign-in sheet while `showingSignIn`.
    SignInSheetSlot {
        shown: root.showingSignIn
        accountViewModel: root.accountViewModel
        cnAccountViewModel: root.cnAccountViewModel
        termsURL: root.shell.termsURL
        privacyURL: root.shell.privacyURL
        onDismissed: root.showingSignIn = false
    }

    LexoSheet {
        id: onboardingReplay

        objectName: "onboardingReplaySheet"
        // As large as the onboarding it shows.
        padding: 0

        OnboardingView {
            anchors.fill: parent
            isChina: root.shell.isChina
            disclosure: root.shell.aiDataDisclosure
            termsURL: root.shell.termsURL
            privacyURL: root.shell.privacyURL
            onCompleted: {
                root.shell.storeOnboardingConsent();
                onboardingReplay.close();
            }
        }
    }

    FeedbackSheet {
        id: feedbackSheet

        viewModel: root.services ? root.services.feedbackViewModel : null
    }

    IPhoneDownloadSheet {
        id: phoneSheet

        objectName: "phoneDownloadSheet"
        shell: root.shell
    }
}
