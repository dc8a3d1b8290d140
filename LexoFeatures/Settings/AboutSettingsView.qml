pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Settings

// The about page: the user agreement and the privacy policy, in the China edition the filing
// records (the ICP row only when a filing text is configured), and the version. A link row hands
// its address to the desktop; the version row does nothing.
AccountPageFrame {
    id: root

    required property SettingsRootState state

    signal dismissed

    objectName: "aboutSettingsView"
    title: LexoTexts.text("about.title")
    ambientStyle: root.state.backdropStyle
    focus: true
    onBackRequested: root.dismissed()

    LexoSettingsSection {
        objectName: "aboutLegalSection"
        label: LexoTexts.text("about.legal")

        LexoSettingsRow {
            objectName: "aboutTermsRow"
            symbol: "doc.text"
            title: LexoTexts.text("about.terms")
            accessory: "chevron"
            tappable: true
            onTapped: Qt.openUrlExternally(root.state.termsURL)
        }
        LexoSettingsDivider {}
        LexoSettingsRow {
            objectName: "aboutPrivacyRow"
            symbol: "lock.shield"
            title: LexoTexts.text("about.privacy")
            accessory: "chevron"
            tappable: true
            onTapped: Qt.openUrlExternally(root.state.privacyURL)
        }
    }

    LexoSettingsSection {
        objectName: "aboutFilingSection"
        visible: root.state.isChina
        label: LexoTexts.text("about.filing")

        LexoSettingsRow {
            objectName: "aboutIcpRow"
            visible: root.state.icpBeian.length > 0
            symbol: "doc.text"
            title: LexoTexts.text("about.icpNumber")
            subtitle: root.state.icpBeian
            accessory: "chevron"
            tappable: true
            onTapped: Qt.openUrlExternally(root.state.icpFilingURL)
        }
        LexoSettingsDivider {
            objectName: "aboutFilingDivider"
            visible: root.state.icpBeian.length > 0
        }
        LexoSettingsRow {
            objectName: "aboutAlgorithmRow"
            symbol: "sparkles"
            title: root.state.aiFilingName
            subtitle: root.state.aiFilingNumber
            accessory: "chevron"
            tappable: true
            onTapped: Qt.openUrlExternally(root.state.aiFilingRegistryURL)
        }
    }

    LexoSettingsSection {
        label: LexoTexts.text("about.version")

        LexoSettingsRow {
            objectName: "aboutVersionRow"
            symbol: "info.circle"
            title: "Lexo"
            subtitle: "v" + root.state.appVersion
        }
    }
}
