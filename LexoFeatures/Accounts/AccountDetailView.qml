pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The global edition's account page: avatar, name and e-mail; the nickname; sign-out; deleting the
// account behind two confirmations. While an account operation runs only "退出登录" is disabled.
// Emits `dismissed` when the page should close: after sign-out, after "了解了", or from its bar.
AccountPageFrame {
    id: root

    required property AccountViewModel viewModel
    required property AccountProfile profile
    readonly property alias pageState: page

    signal dismissed

    objectName: "accountDetailView"
    title: LexoTexts.text("accounts.account")
    focus: true
    onBackRequested: root.dismissed()

    AccountPageState {
        id: page

        account: root.viewModel
        profile: root.profile
        onDismissRequested: root.dismissed()
        Component.onCompleted: page.open()
    }

    AccountProfileHeader {
        identity: page
        emailLine: page.emailLine
        onAvatarClicked: page.showAvatarPicker = true
    }

    LexoSettingsSection {
        label: LexoTexts.text("accounts.profile")

        NicknameEditor {
            pageState: page
        }
    }

    Item {
        width: parent.width
        height: signOut.height + LexoSpacing.xs

        LexoButton {
            id: signOut

            objectName: "signOutButton"
            y: LexoSpacing.xs
            label: LexoTexts.text("common.signOut")
            variant: "secondary"
            size: "md"
            fullWidth: true
            enabled: !root.viewModel.isWorking
            onClicked: page.signOut()
        }
    }

    LexoText {
        objectName: "accountError"
        visible: root.viewModel.hasError
        width: parent.width
        wrapMode: Text.Wrap
        text: root.viewModel.lastError.message
        textStyle: LexoTextStyle.caption
        color: LexoColor.error
    }

    AccountDeleteLink {
        label: LexoTexts.text("accounts.deleteAccount")
        onClicked: page.showDeleteConfirm = true
    }

    AvatarPickerSheet {
        id: picker

        avatarIDs: root.profile.avatarCatalog
        currentID: page.effectiveAvatarID
        onPicked: avatarID => page.pickAvatar(avatarID)
        onClosed: page.showAvatarPicker = false
    }
    Connections {
        target: page
        function onShowAvatarPickerChanged() {
            page.showAvatarPicker ? picker.open() : picker.close();
        }
    }

    LexoAlert {
        objectName: "deleteConfirmAlert"
        shown: page.showDeleteConfirm
        title: LexoTexts.text("accounts.deleteQuestion")
        message: LexoTexts.format("accounts.deleteMessage", [root.profile.supportEmail])
        actions: [
            { text: LexoTexts.text("common.cancel"), role: "cancel" },
            { text: LexoTexts.text("common.continue"), role: "destructive", action: () => page.showDeleteFinalConfirm = true }
        ]
        onDismissed: page.showDeleteConfirm = false
    }
    LexoAlert {
        objectName: "deleteFinalAlert"
        shown: page.showDeleteFinalConfirm
        title: LexoTexts.text("accounts.deleteFinalQuestion")
        message: LexoTexts.text("accounts.deleteFinalMessage")
        actions: [
            { text: LexoTexts.text("common.cancel"), role: "cancel" },
            { text: LexoTexts.text("accounts.deleteForever"), role: "destructive", action: () => page.deleteAccount() }
        ]
        onDismissed: page.showDeleteFinalConfirm = false
    }
    LexoAlert {
        objectName: "deletedAlert"
        shown: page.showDeletedAlert
        title: LexoTexts.text("accounts.deletedTitle")
        message: LexoTexts.format("accounts.deletedMessage", [root.profile.supportEmail])
        actions: [
            { text: LexoTexts.text("accounts.understood"), role: "default", action: () => root.dismissed() }
        ]
        onDismissed: page.showDeletedAlert = false
    }
}
