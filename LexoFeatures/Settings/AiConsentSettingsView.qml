pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Settings

// The AI-data consent page: one switch over "lexo.consent.ai.v1". Switching on stores at once;
// switching off asks first ("撤回 AI 数据同意？") and the switch stays on until "撤回".
AccountPageFrame {
    id: root

    required property SettingsRootState state
    property bool showingRevokeAlert: false

    signal dismissed

    objectName: "aiConsentSettingsView"
    title: "AI 数据使用"
    ambientStyle: root.state.backdropStyle
    focus: true
    onBackRequested: root.dismissed()

    LexoSettingsSection {
        label: "数据与隐私"

        LexoSettingsRow {
            objectName: "aiConsentRow"
            symbol: "hand.raised"
            title: "允许使用 AI 翻译"
            subtitle: root.state.aiDataDisclosure
            accessory: "toggle"
            checked: root.state.aiConsent
            onToggled: value => {
                if (!value && root.state.aiConsent)
                    root.showingRevokeAlert = true;
                else if (value)
                    root.state.grantAiConsent();
            }
        }
    }

    LexoText {
        objectName: "aiConsentNote"
        x: 4
        width: parent.width - 8
        wrapMode: Text.Wrap
        text: "你可随时撤回 · 撤回后翻译功能将停用"
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }

    LexoAlert {
        objectName: "revokeConsentAlert"
        shown: root.showingRevokeAlert
        title: "撤回 AI 数据同意？"
        message: "撤回后翻译功能将停用 · 已保存的词条数据保留。再次启用可重新同意。"
        actions: [
            { text: "取消", role: "cancel" },
            { text: "撤回", role: "destructive", action: () => root.state.revokeAiConsent() }
        ]
        onDismissed: root.showingRevokeAlert = false
    }
}
