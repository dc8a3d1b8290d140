pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The China edition's account page: avatar and name, the nickname and the masked number; sign-out;
// deactivating the account behind two confirmations. While an account operation runs, "退出登录" and
// "注销账号" are disabled.
// Emits `dismissed` when the page should close: after sign-out, after "了解了", or from its bar.
AccountPageFrame {
    id: root

    required property CnAccountViewModel viewModel
    required property AccountProfile profile
    readonly property alias pageState: page

    signal dismissed

    objectName: "cnAccountDetailView"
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
        onAvatarClicked: page.showAvatarPicker = true
    }

    LexoSettingsSection {
        label: LexoTexts.text("accounts.accountInfo")

        NicknameEditor {
            pageState: page
        }
        LexoSettingsRow {
            objectName: "phoneRow"
            title: LexoTexts.text("accounts.phoneNumber")
            subtitle: page.phoneText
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
        label: LexoTexts.text("accounts.cnDeleteAccount")
        enabled: !root.viewModel.isWorking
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
        title: LexoTexts.text("accounts.cnDeleteQuestion")
        message: LexoTexts.text("accounts.cnDeleteMessage")
        actions: [
            { text: LexoTexts.text("common.cancel"), role: "cancel" },
            { text: LexoTexts.text("common.continue"), role: "destructive", action: () => page.showDeleteFinalConfirm = true }
        ]
        onDismissed: page.showDeleteConfirm = false
    }
    LexoAlert {
        objectName: "deleteFinalAlert"
        shown: page.showDeleteFinalConfirm
        title: LexoTexts.text("accounts.cnDeleteFinalQuestion")
        message: LexoTexts.text("accounts.deleteFinalMessage")
        actions: [
            { text: LexoTexts.text("common.cancel"), role: "cancel" },
            { text: LexoTexts.text("accounts.cnDeleteForever"), role: "destructive", action: () => page.deleteAccount() }
        ]
        onDismissed: page.showDeleteFinalConfirm = false
    }
    LexoAlert {
        objectName: "deletedAlert"
        shown: page.showDeletedAlert
        title: LexoTexts.text("accounts.cnDeletedTitle")
        message: LexoTexts.text("accounts.cnDeletedMessage")
        actions: [
            { text: LexoTexts.text("accounts.understood"), role: "default", action: () => root.dismissed() }
        ]
        onDismissed: page.showDeletedAlert = false
    }
}
