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
    title: LexoTexts.text("settings.aiData")
    ambientStyle: root.state.backdropStyle
    focus: true
    onBackRequested: root.dismissed()

    LexoSettingsSection {
        label: LexoTexts.text("settings.dataAndPrivacy")

        LexoSettingsRow {
            objectName: "aiConsentRow"
            symbol: "hand.raised"
            title: LexoTexts.text("settings.allowAiTranslation")
            // A wrapped line neither starts nor ends with a separator dot.
            subtitle: LexoTexts.keepSeparators(root.state.aiDataDisclosure)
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
        x: LexoSpacing.xxs
        width: parent.width - 2 * LexoSpacing.xxs
        wrapMode: Text.Wrap
        text: LexoTexts.text("settings.aiConsentNote")
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }

    LexoAlert {
        objectName: "revokeConsentAlert"
        shown: root.showingRevokeAlert
        title: LexoTexts.text("settings.revokeAiConsentTitle")
        message: LexoTexts.text("settings.revokeAiConsentMessage")
        actions: [
            { text: LexoTexts.text("common.cancel"), role: "cancel" },
            { text: LexoTexts.text("settings.revoke"), role: "destructive", action: () => root.state.revokeAiConsent() }
        ]
        onDismissed: root.showingRevokeAlert = false
    }
}
