pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.Features.Accounts
import Lexo.Features.Shell

// The settings section: its root page and, above it, the pages of the router's settings path. The
// account route shows the edition's account page; closing a page takes it off the path. A page asked
// for elsewhere (pendingSettingsRoute) is taken up when the section opens and whenever it is asked.
Item {
    id: root

    required property AppRouter router
    property ShellWindowController shell: null

    readonly property bool canShowAccount: root.shell !== null && root.shell.accountProfile !== null
        && (root.shell.accountViewModel !== null || root.shell.cnAccountViewModel !== null)

    objectName: "settingsStack"

    PlaceholderPage {
        objectName: "page.settings"
        anchors.fill: parent
        visible: stack.depth === 0
        title: "设置"
        detail: "设置页面还在建设中，下个版本见。"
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

    // Shows the account page exactly while the path holds the account route.
    function followPath() {
        const wantsAccount = Array.from(root.router.settingsPath).indexOf("account") >= 0 && root.canShowAccount;
        if (wantsAccount && stack.depth === 0) {
            stack.push(root.shell.accountViewModel ? accountPage : cnAccountPage);
            stack.currentItem.forceActiveFocus();
        } else if (!wantsAccount && stack.depth > 0) {
            stack.clear();
        }
    }

    Component.onCompleted: {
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
            viewModel: root.shell.accountViewModel
            profile: root.shell.accountProfile
            ambientStyle: root.shell.ambientStyle
            onDismissed: root.router.popSettingsPage()
        }
    }
    Component {
        id: cnAccountPage

        CnAccountDetailView {
            viewModel: root.shell.cnAccountViewModel
            profile: root.shell.accountProfile
            ambientStyle: root.shell.ambientStyle
            onDismissed: root.router.popSettingsPage()
        }
    }
}
