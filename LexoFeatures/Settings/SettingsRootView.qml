pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Feedback
import Lexo.Features.Settings
import Lexo.Features.Shell

// The settings section's root page: the account (or the sign-in prompt), what a translation does
// afterwards, the desktop-wide shortcuts and the selection popup, how a selection is read, the
// pronunciation, the chat tutor (when it is enabled), the background, AI data use and about. Rows
// that open a page put their route on the router; the sign-in and feedback sheets open over the
// page. Showing the page starts the account model.
Item {
    id: root

    readonly property real promptGap: 10

    required property SettingsRootState state
    required property AppRouter router

    readonly property AccountModel account: root.state.accountViewModel ? root.state.accountViewModel : root.state.cnAccountViewModel
    readonly property bool signedIn: root.account.isSignedIn
    // Whether the edition's sign-in sheet is up.
    property bool showingSignIn: false

    objectName: "settingsRootView"
    Component.onCompleted: root.state.start()

    function openPage(page: int) {
        root.router.openSettingsPage(page);
    }
    // The edition's sign-in sheet, as the sidebar opens it; it closes itself once signed in.
    function presentSignIn() {
        root.showingSignIn = true;
    }

    // A row reached with Tab below or above the visible part scrolls into view, a gap around it.
    function revealFocus() {
        const focused = root.Window.activeFocusItem;
        let inside = focused;
        while (inside && inside !== column)
            inside = inside.parent;
        if (!inside)
            return;
        const top = focused.mapToItem(column, 0, 0).y + column.y - LexoSpacing.lg;
        const bottom = top + focused.height + 2 * LexoSpacing.lg;
        const limit = Math.max(0, flick.contentHeight - flick.height);
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top);
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(limit, bottom - flick.height);
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.revealFocus();
        }
    }

    Flickable {
        id: flick

        objectName: "settingsScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * LexoSpacing.lg
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            visible: flick.contentHeight > flick.height
            policy: ScrollBar.AlwaysOn
        }

        Column {
            id: column

            objectName: "settingsColumn"
            readonly property real frameWidth: Math.min(560, flick.width)

            x: (flick.width - column.frameWidth) / 2 + LexoSpacing.lg
            y: LexoSpacing.lg
            width: column.frameWidth - 2 * LexoSpacing.lg
            spacing: LexoSpacing.xl

            LexoText {
                objectName: "settingsTitle"
                text: LexoTexts.text("settings.title")
                textStyle: LexoTextStyle.title2
                color: LexoColor.onSurface
            }

            // 1. The account, or the way to sign in.
            LexoSettingsSection {
                objectName: "settingsAccountSection"
                visible: root.signedIn
                label: LexoTexts.text("settings.account")

                LexoSettingsRow {
                    objectName: "settingsAccountRow"
                    symbol: "person"
                    title: LexoTexts.text("settings.account")
                    subtitle: root.state.isChina ? root.account.displayName : root.account.email
                    accessory: "chevron"
                    tappable: true
                    onTapped: root.openPage(AppRouter.SettingsPage.account)
                }
            }
            Column {
                objectName: "settingsSignInPrompt"
                visible: !root.signedIn
                width: parent.width
                topPadding: LexoSpacing.xs
                bottomPadding: LexoSpacing.xs
                spacing: root.promptGap

                LexoText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(320, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: LexoTexts.text("settings.signInPrompt")
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                }
                LexoButton {
                    objectName: "settingsSignInButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: root.state.isChina ? LexoTexts.text("settings.phoneSignIn") : root.account.isAnonymous ? LexoTexts.text("settings.registerOrSignIn") : LexoTexts.text("settings.signInOrRegister")
                    variant: "primary"
                    size: "md"
                    onClicked: root.presentSignIn()
                }
            }

            // 2. What a finished translation does.
            LexoSettingsSection {
                label: LexoTexts.text("settings.translationSection")

                LexoSettingsRow {
                    objectName: "autoSaveRow"
                    symbol: "square.and.arrow.down"
                    title: LexoTexts.text("settings.autoSave")
                    subtitle: LexoTexts.text("settings.autoSaveNote")
                    accessory: "toggle"
                    checked: root.state.autoSave
                    onToggled: value => root.state.setAutoSave(value)
                }
                LexoSettingsDivider {}
                LexoSettingsRow {
                    objectName: "autoPlayRow"
                    symbol: "speaker.wave.2"
                    title: LexoTexts.text("settings.autoPlay")
                    subtitle: LexoTexts.text("settings.autoPlayNote")
                    accessory: "toggle"
                    checked: root.state.autoPlayAfterTranslation
                    onToggled: value => root.state.setAutoPlayAfterTranslation(value)
                }
            }

            // 3. The desktop-wide shortcuts and the selection popup.
            LexoSettingsSection {
                label: LexoTexts.text("settings.hotKeysSection")

                LexoSettingsRow {
                    objectName: "floatingHotKeyRow"
                    title: LexoTexts.text("settings.miniTranslator")
                    subtitle: LexoTexts.text("settings.miniTranslatorNote")
                    accessory: "custom"

                    HotKeyRecorder {
                        registrar: root.state.hotKeys
                        name: "toggleFloatingTranslator"
                    }
                }
                LexoSettingsDivider {}
                LexoSettingsRow {
                    objectName: "selectionHotKeyRow"
                    title: LexoTexts.text("settings.translateSelection")
                    subtitle: LexoTexts.text("settings.translateSelectionNote")
                    accessory: "custom"

                    HotKeyRecorder {
                        registrar: root.state.hotKeys
                        name: "translateSelection"
                    }
                }
                LexoSettingsDivider {}
                LexoSettingsRow {
                    objectName: "selectionPopupRow"
                    title: LexoTexts.text("settings.selectionIcon")
                    subtitle: root.state.selectionPopupSubtitle
                    accessory: "toggle"
                    enabled: root.state.selectionPopupAvailable
                    checked: root.state.selectionPopupEnabled
                    onToggled: value => root.state.setSelectionPopupEnabled(value)
                }
            }

            // 4. How this desktop hands a selection over.
            LexoSettingsSection {
                label: LexoTexts.text("settings.permissionsSection")

                LexoSettingsRow {
                    objectName: "selectionStatusRow"
                    title: LexoTexts.text("settings.accessibility")
                    subtitle: root.state.selectionStatus
                }
            }

            // 5. The voice.
            LexoSettingsSection {
                objectName: "pronunciationSection"
                label: LexoTexts.text("settings.pronunciationSection")

                LexoSettingsRow {
                    objectName: "pronunciationRow"
                    symbol: "speaker.wave.2"
                    title: LexoTexts.text("settings.pronunciation")
                    subtitle: root.state.pronunciationSummary
                    accessory: "chevron"
                    tappable: true
                    onTapped: root.openPage(AppRouter.SettingsPage.pronunciation)
                }
            }

            // 6. The chat tutor, when it is enabled.
            ChatSettingsSection {
                visible: root.state.agentEnabled
                level: root.state.chatBilingualLevel
                onPicked: level => root.state.setChatBilingualLevel(level)
            }

            // 7. The background.
            LexoSettingsSection {
                objectName: "appearanceSection"
                label: LexoTexts.text("settings.appearanceSection")

                AmbientStyleRow {
                    styleRaw: root.state.ambientStyle
                    onPicked: style => root.state.setAmbientStyle(style)
                }
            }

            // 8. AI data use.
            LexoSettingsSection {
                label: LexoTexts.text("settings.privacySection")

                LexoSettingsRow {
                    objectName: "aiConsentEntryRow"
                    symbol: "hand.raised"
                    title: LexoTexts.text("settings.aiData")
                    accessory: "chevron"
                    tappable: true
                    onTapped: root.openPage(AppRouter.SettingsPage.aiConsent)
                }
            }

            // 9. About.
            LexoSettingsSection {
                label: LexoTexts.text("about.title")

                LexoSettingsRow {
                    objectName: "shareRow"
                    symbol: "square.and.arrow.up"
                    title: LexoTexts.text("settings.recommend")
                    accessory: "chevron"
                    tappable: true
                    onTapped: root.state.shareRecommendation()
                }
                LexoSettingsDivider {}
                LexoSettingsRow {
                    objectName: "feedbackRow"
                    symbol: "message"
                    title: LexoTexts.text("settings.contactDeveloper")
                    accessory: "chevron"
                    tappable: true
                    onTapped: feedbackSheet.open()
                }
                LexoSettingsDivider {}
                LexoSettingsRow {
                    objectName: "aboutRow"
                    symbol: "info.circle"
                    title: LexoTexts.text("about.title")
                    accessory: "chevron"
                    tappable: true
                    onTapped: root.openPage(AppRouter.SettingsPage.about)
                }
            }
        }
    }

    FeedbackSheet {
        id: feedbackSheet

        objectName: "settingsFeedbackSheet"
        viewModel: root.state.feedbackViewModel
    }

    SignInSheetSlot {
        shown: root.showingSignIn
        accountViewModel: root.state.accountViewModel
        cnAccountViewModel: root.state.cnAccountViewModel
        termsURL: root.state.termsURL
        privacyURL: root.state.privacyURL
        onDismissed: root.showingSignIn = false
    }
}
