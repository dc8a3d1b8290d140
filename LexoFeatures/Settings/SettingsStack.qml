pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Settings
import Lexo.Features.Shell

// The settings section's page: its root page and, above it, the page of the router's settings path.
// The account route shows the edition's account page (once there is an account model); the other
// routes and the root page are this module's screens over the settings state (a placeholder stands
// in without one). Closing a page takes it off the path; the shell makes a page asked for elsewhere
// the path.
Item {
    id: root

    // None: only the account page can show (a window without the settings feature).
    property SettingsRootState state: null
    required property AppRouter router
    required property ShellWindowController shell
    readonly property AppServices services: root.shell.services

    readonly property bool canShowAccount: root.services !== null && root.services.accountProfile !== null
        && (root.services.accountViewModel !== null || root.services.cnAccountViewModel !== null)
    readonly property bool hasSettings: root.state !== null
    // Whether the stack shows a page of the path, and which (an AppRouter.SettingsPage); the root
    // page shows while it shows none.
    property bool showsPage: false
    property int shownPage: AppRouter.SettingsPage.account

    objectName: "settingsStack"

    Item {
        id: rootPage

        objectName: "page.settings"
        anchors.fill: parent
        visible: stack.depth === 0

        PlaceholderPage {
            anchors.fill: parent
            visible: !root.hasSettings
            title: LexoTexts.text("shell.settings")
            detail: LexoTexts.text("shell.preparingSettings")
        }
        Loader {
            id: rootLoader

            objectName: "settingsRootLoader"
            anchors.fill: parent
            Component.onCompleted: {
                if (root.hasSettings)
                    rootLoader.setSource(Qt.resolvedUrl("SettingsRootView.qml"), { state: root.state, router: root.router });
            }
        }
    }

    // The pages above the root; they replace each other at once.
    StackView {
        id: stack

        anchors.fill: parent
        pushEnter: Transition {}
        pushExit: Transition {}
        popEnter: Transition {}
        popExit: Transition {}
    }

    // The settings' toasts, over the root page and every page above it.
    Repeater {
        model: root.hasSettings ? 1 : 0

        delegate: FeedbackHost {
            objectName: "settingsFeedback"
            width: root.width
            height: root.height
            center: root.state.toasts
        }
    }

    // The file of a page over the settings state.
    function featurePageFile(page: int): string {
        return page === AppRouter.SettingsPage.pronunciation ? "PronunciationSettingsView.qml" : page === AppRouter.SettingsPage.aiConsent ? "AiConsentSettingsView.qml" : "AboutSettingsView.qml";
    }

    // Shows the page of the path's last route, when it can be shown: the account page once there is
    // an account model, the others when there is the settings state.
    function followPath() {
        const path = root.router.settingsPath;
        const page = path.length > 0 ? path[path.length - 1] : AppRouter.SettingsPage.account;
        const isAccount = page === AppRouter.SettingsPage.account;
        const shows = path.length > 0 && (isAccount ? root.canShowAccount : root.hasSettings);
        if (shows === root.showsPage && (!shows || page === root.shownPage))
            return;
        stack.clear();
        root.showsPage = shows;
        root.shownPage = page;
        if (shows && isAccount) {
            stack.push(root.services.accountViewModel ? accountPage : cnAccountPage);
        } else if (shows) {
            const pageItem = stack.push(Qt.resolvedUrl(root.featurePageFile(page)), { state: root.state });
            if (pageItem)
                pageItem.dismissed.connect(root.router.popSettingsPage);
        }
        if (stack.currentItem)
            stack.currentItem.forceActiveFocus();
    }

    Component.onCompleted: root.followPath()
    Connections {
        target: root.router
        function onSettingsPathChanged() {
            root.followPath();
        }
    }
    onCanShowAccountChanged: root.followPath()

    Component {
        id: accountPage

        AccountDetailView {
            viewModel: root.services.accountViewModel
            profile: root.services.accountProfile
            ambientStyle: root.shell.ambientStyle
            onDismissed: root.router.popSettingsPage()
        }
    }
    Component {
        id: cnAccountPage

        CnAccountDetailView {
            viewModel: root.services.cnAccountViewModel
            profile: root.services.accountProfile
            ambientStyle: root.shell.ambientStyle
            onDismissed: root.router.popSettingsPage()
        }
    }
}
