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
        emailLine: page.emailLine
        onAvatarClicked: page.showAvatarPicker = true
    }

    LexoSettingsSection {
        label: "个人资料"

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
        label: "删除账号"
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
        heading: "删除账号？"
        message: "永久删除你的账号、词汇、AI 对话与上传的文件。\n\n· 30 天宽限期内可发邮件 " + root.profile.supportEmail + " 撤销\n· 过期后无法恢复"
        actions: [
            { text: "取消", role: "cancel" },
            { text: "继续", role: "destructive", action: () => page.showDeleteFinalConfirm = true }
        ]
        onClosed: page.showDeleteConfirm = false
    }
    AccountAlert {
        objectName: "deleteFinalAlert"
        shown: page.showDeleteFinalConfirm
        heading: "确认永久删除？"
        message: "本操作将启动 30 天倒计时，到期后所有数据将被擦除。"
        actions: [
            { text: "取消", role: "cancel" },
            { text: "永久删除", role: "destructive", action: () => page.deleteAccount() }
        ]
        onClosed: page.showDeleteFinalConfirm = false
    }
    AccountAlert {
        objectName: "deletedAlert"
        shown: page.showDeletedAlert
        heading: "账号已标记删除"
        message: "30 天宽限期内可发邮件 " + root.profile.supportEmail + " 撤销 · 过期后无法恢复。"
        actions: [
            { text: "了解了", role: "default", action: () => root.dismissed() }
        ]
        onClosed: page.showDeletedAlert = false
    }
}
