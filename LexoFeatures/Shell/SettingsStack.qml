pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Shell

// The settings section: its root page and, above it, the page of the router's settings path. The
// account route shows the edition's account page; the other routes and the root page are the
// settings feature's screens, from the folder the shell is given (a placeholder stands in until
// then). Closing a page takes it off the path. A page asked for elsewhere (pendingSettingsRoute) is
// taken up when the section opens and whenever it is asked.
Item {
    id: root

    required property AppRouter router
    property ShellWindowController shell: null
    readonly property AppServices services: root.shell ? root.shell.services : null

    readonly property bool canShowAccount: root.services !== null && root.services.accountProfile !== null
        && (root.services.accountViewModel !== null || root.services.cnAccountViewModel !== null)
    readonly property bool hasSettings: root.services !== null && root.services.settings !== null
        && root.services.settingsPages.length > 0
    readonly property var featurePages: ({ pronunciation: "PronunciationSettingsView.qml", aiConsent: "AiConsentSettingsView.qml", about: "AboutSettingsView.qml" })
    // The route whose page the stack shows; "" for the root page.
    property string shownRoute: ""

    objectName: "settingsStack"

    function pageURL(name: string): string {
        return root.services.settingsPages + name;
    }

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
        }
    }
    function loadRootPage() {
        if (root.hasSettings && rootLoader.status === Loader.Null)
            rootLoader.setSource(root.pageURL("SettingsRootView.qml"), { state: root.services.settings, router: root.router });
    }
    onHasSettingsChanged: {
        root.loadRootPage();
        root.followPath();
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

    // Shows the page of the path's route, when it can be shown: the account page once there is an
    // account model, the others once the settings feature is there.
    function followPath() {
        const path = Array.from(root.router.settingsPath);
        const route = path.length > 0 ? path[path.length - 1] : "";
        const wanted = route === "account" ? (root.canShowAccount ? route : "") : root.featurePages[route] !== undefined && root.hasSettings ? route : "";
        if (wanted === root.shownRoute)
            return;
        stack.clear();
        root.shownRoute = wanted;
        if (wanted === "account") {
            stack.push(root.services.accountViewModel ? accountPage : cnAccountPage);
        } else if (wanted !== "") {
            const page = stack.push(root.pageURL(root.featurePages[wanted]), { state: root.services.settings });
            if (page)
                page.dismissed.connect(root.router.popSettingsPage);
        }
        if (stack.currentItem)
            stack.currentItem.forceActiveFocus();
    }

    Component.onCompleted: {
        root.loadRootPage();
        root.router.consumePendingSettingsRoute();
        root.followPath();
    }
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
