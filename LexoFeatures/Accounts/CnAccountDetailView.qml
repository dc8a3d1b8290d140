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
    title: "账号"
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
        label: "账号信息"

        NicknameEditor {
            pageState: page
        }
        LexoSettingsRow {
            objectName: "phoneRow"
            title: "手机号"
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
            label: "退出登录"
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
        text: root.viewModel.errorMessage
        textStyle: LexoTextStyle.caption
        color: LexoColor.error
    }

    AccountDeleteLink {
        label: "注销账号"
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

    AccountAlert {
        objectName: "deleteConfirmAlert"
        shown: page.showDeleteConfirm
        heading: "注销账号？"
        message: "永久删除你的账号、词库与学习记录。\n\n· 30 天宽限期内可通过「联系开发者」撤销\n· 过期后无法恢复"
        actions: [
            { text: "取消", role: "cancel" },
            { text: "继续", role: "destructive", action: () => page.showDeleteFinalConfirm = true }
        ]
        onClosed: page.showDeleteConfirm = false
    }
    AccountAlert {
        objectName: "deleteFinalAlert"
        shown: page.showDeleteFinalConfirm
        heading: "确认永久注销？"
        message: "本操作将启动 30 天倒计时，到期后所有数据将被擦除。"
        actions: [
            { text: "取消", role: "cancel" },
            { text: "永久注销", role: "destructive", action: () => page.deleteAccount() }
        ]
        onClosed: page.showDeleteFinalConfirm = false
    }
    AccountAlert {
        objectName: "deletedAlert"
        shown: page.showDeletedAlert
        heading: "账号已标记注销"
        message: "30 天宽限期内可通过「设置 → 联系开发者」撤销 · 过期后无法恢复。"
        actions: [
            { text: "了解了", role: "default", action: () => root.dismissed() }
        ]
        onClosed: page.showDeletedAlert = false
    }
}
