pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Lexo.DesignSystem
import Lexo.Features.Shell

// The main window: the sidebar and the detail column side by side over the ambient background, the
// menus, a corner for the sync status, and the onboarding sheet that the first start cannot skip.
// The content is built anew for each UI language, which starts its launch task again.
// The first frame shows the sidebar and the plain surface; the ambient background and the
// onboarding sheet follow once that frame is on screen, so the window appears without waiting for
// them.
ApplicationWindow {
    id: window

    required property ShellWindowController shell
    readonly property AppRouter router: window.shell.router
    // What the screens take, once the services are built.
    readonly property AppServices services: window.shell.services
    property bool sidebarShown: true
    // What the shown screen keeps free at its foot (the translate screen's input dock).
    property real contentBottomInset: 0
    // The manual update check's answer, and whether its alert is up.
    property int updateResult: LexoUpdater.CheckResult.failed
    property bool showingUpdateResult: false

    objectName: "mainWindow"
    title: "Lexo"
    width: 1180
    height: 760
    minimumWidth: 980
    minimumHeight: 620
    visible: true
    color: LexoColor.background

    function openDownloadPage() {
        if (window.services && window.services.updater)
            window.services.updater.openDownloadPage();
    }
    function showUpdateResult(result: int) {
        window.updateResult = result;
        window.showingUpdateResult = true;
    }

    FirstFrameWatch {
        id: firstFrame
        window: window
    }

    Connections {
        target: window.shell
        function onUpdateCheckFinished(result: int) {
            window.showUpdateResult(result);
        }
    }

    // The shortcuts below act wherever the focus is, a read-only text clicked in a screen included.
    LexoReadOnlyTextKeys {
        window: window
    }

    // The menu commands and their shortcuts live with the window; a menu makes its entries (a title
    // and its key combination each) when it first opens, since built with the window they held up
    // its first frame. A command declared in the window's content belongs to its content item, and
    // Qt holds back the shortcuts of the content while a sheet, an alert or a menu is open over it.
    // Quitting is held back by none of them: its command is a property of the window itself.
    readonly property Action quitAction: Action {
        objectName: "quitAction"
        text: LexoTexts.text("shell.quit")
        shortcut: "Ctrl+Q"
        onTriggered: Qt.quit()
    }
    Action {
        id: toggleSidebarAction
        objectName: "toggleSidebarAction"
        text: window.sidebarShown ? LexoTexts.text("shell.hideSidebar") : LexoTexts.text("shell.showSidebar")
        shortcut: "Ctrl+Alt+S"
        onTriggered: window.sidebarShown = !window.sidebarShown
    }
    Action {
        id: typingAction
        objectName: "practiceAction.typing"
        text: LexoTexts.text("shell.typingDrill")
        shortcut: "Ctrl+1"
        onTriggered: window.router.openPractice(AppRouter.Drill.typing)
    }
    Action {
        id: spellingAction
        objectName: "practiceAction.spelling"
        text: LexoTexts.text("shell.spellingDrill")
        shortcut: "Ctrl+2"
        onTriggered: window.router.openPractice(AppRouter.Drill.spelling)
    }
    Action {
        id: listeningAction
        objectName: "practiceAction.listening"
        text: LexoTexts.text("shell.listeningDrill")
        shortcut: "Ctrl+3"
        onTriggered: window.router.openPractice(AppRouter.Drill.listening)
    }
    Action {
        id: checkUpdatesAction
        objectName: "checkUpdatesAction"
        text: LexoTexts.text("shell.checkForUpdates")
        onTriggered: window.shell.checkForUpdates()
    }
    Component {
        id: menuSeparator
        MenuSeparator {}
    }
    // The menus' entry (a title and its key combination), loaded with the first menu that opens.
    property Component menuItem: null
    // Gives `menu` its entries, once: the actions in order, a null entry as a separator.
    function fillMenu(menu: Menu, entries: list<QtObject>) {
        if (menu.count > 0)
            return;
        if (!window.menuItem)
            window.menuItem = Qt.createComponent("qrc:/Lexo/Features/Shell/ShellMenuItem.qml");
        menu.delegate = window.menuItem;
        for (const entry of entries) {
            if (entry)
                menu.addAction(entry);
            else
                menu.addItem(menuSeparator.createObject(null));
        }
    }

    menuBar: MenuBar {
        id: bar
        objectName: "menuBar"
        // A title takes no hover while its menu is open, so that the bar lets go of a menu closed by
        // Escape as of one closed by a click elsewhere. Nor does it while the pointer rests where it
        // was on the title as its menu closed: Qt Quick offers the resting pointer again with every
        // frame, which would light the title at once. It is lit again only under a moving pointer.
        delegate: MenuBarItem {
            id: menuTitle

            // The pointer's place on the title when its menu closed, while it stays there.
            property bool resting: false
            property point restingAt: Qt.point(0, 0)

            hoverEnabled: bar.hoverEnabled && !menuTitle.resting && !(menuTitle.menu && menuTitle.menu.visible)

            HoverHandler {
                id: titleHover
                onPointChanged: {
                    const at = titleHover.point.scenePosition;
                    if (menuTitle.resting && (at.x !== menuTitle.restingAt.x || at.y !== menuTitle.restingAt.y))
                        menuTitle.resting = false;
                }
                onHoveredChanged: {
                    if (!titleHover.hovered)
                        menuTitle.resting = false;
                }
            }
            Connections {
                target: menuTitle.menu
                function onAboutToHide() {
                    if (!titleHover.hovered)
                        return;
                    menuTitle.restingAt = titleHover.point.scenePosition;
                    menuTitle.resting = true;
                }
            }
        }
        Menu {
            id: fileMenu
            objectName: "fileMenu"
            title: LexoTexts.text("shell.menuFile")
            onAboutToShow: window.fillMenu(fileMenu, [window.quitAction])
        }
        Menu {
            id: viewMenu
            objectName: "viewMenu"
            title: LexoTexts.text("shell.menuView")
            onAboutToShow: window.fillMenu(viewMenu, [toggleSidebarAction, null, typingAction, spellingAction, listeningAction])
        }
        Menu {
            id: helpMenu
            objectName: "helpMenu"
            title: LexoTexts.text("shell.menuHelp")
            onAboutToShow: window.fillMenu(helpMenu, [checkUpdatesAction])
        }
    }

    SplitView {
        id: split
        objectName: "splitView"
        anchors.fill: parent

        // A thin line in the window's palette, darker while dragged and lighter under the pointer.
        handle: Rectangle {
            implicitWidth: 2
            color: T.SplitHandle.pressed ? split.palette.dark : T.SplitHandle.hovered ? split.palette.midlight : split.palette.mid
        }

        SidebarView {
            id: sidebar
            objectName: "sidebar"
            visible: window.sidebarShown
            SplitView.minimumWidth: 180
            SplitView.preferredWidth: 220
            router: window.router
            agentEnabled: window.shell.agentEnabled

            // The account row, once the account model and the profile exist.
            Repeater {
                model: window.services && window.services.accountProfile && (window.services.accountViewModel || window.services.cnAccountViewModel) ? 1 : 0
                delegate: LexoFileSlot {
                    width: parent ? parent.width : 0
                    file: "qrc:/Lexo/Features/Shell/SidebarAccountRow.qml"
                    initialProperties: ({ shell: window.shell, profile: window.services.accountProfile, accountViewModel: window.services.accountViewModel, cnAccountViewModel: window.services.cnAccountViewModel })
                }
            }
        }

        Item {
            id: detail
            objectName: "detailColumn"
            SplitView.minimumWidth: 600
            SplitView.minimumHeight: 400
            SplitView.fillWidth: true
            clip: true

            // The practice screen draws its own background.
            Repeater {
                model: firstFrame.shown && window.router.selectedSidebar !== AppRouter.Section.practice ? 1 : 0
                delegate: LexoFileSlot {
                    id: ambientSlot
                    width: detail.width
                    height: detail.height
                    file: "qrc:/Lexo/DesignSystem/Ambient/AmbientBackgroundView.qml"
                    initialProperties: ({ objectName: "detailAmbient", style: window.shell.ambientStyle })

                    Binding {
                        target: ambientSlot.item
                        when: ambientSlot.item !== null
                        property: "style"
                        value: window.shell.ambientStyle
                    }
                }
            }

            // Keyed on the UI language: a new language builds new content and a new launch.
            Repeater {
                model: [window.shell.language]
                delegate: DetailSwitch {
                    id: content
                    width: detail.width
                    height: detail.height
                    router: window.router
                    shell: window.shell
                    Component.onCompleted: window.shell.contentAppeared()
                    Component.onDestruction: window.shell.contentGone()

                    Binding {
                        target: window
                        property: "contentBottomInset"
                        value: content.bottomInset
                    }
                }
            }

            // The sync status of this content: a new model with each content, gone with it. It sits in
            // the bottom-trailing corner above whatever the screen keeps at its foot.
            Item {
                id: syncBarSlot
                objectName: "syncBarSlot"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: LexoSpacing.md
                anchors.bottomMargin: LexoSpacing.md + window.contentBottomInset
                width: childrenRect.width
                height: childrenRect.height

                Repeater {
                    model: window.shell.ready && window.services ? [window.shell.language] : []
                    delegate: Item {
                        id: barHolder
                        readonly property SyncStatusBarViewModel barModel: window.services.makeSyncStatusBarViewModel(barHolder)
                        width: childrenRect.width
                        height: childrenRect.height
                        // Its file is loaded with the first model, after the window's first frame.
                        Repeater {
                            model: barHolder.barModel ? 1 : 0
                            delegate: LexoFileSlot {
                                id: barSlot
                                file: "qrc:/Lexo/Features/Shell/SyncStatusBar.qml"
                                initialProperties: ({ objectName: "syncStatusBar", viewModel: barHolder.barModel, hasSession: window.shell.hasSession })

                                Binding {
                                    target: barSlot.item
                                    when: barSlot.item !== null
                                    property: "hasSession"
                                    value: window.shell.hasSession
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The onboarding sheet, built from its file while the shell shows the onboarding once the first
    // frame is on screen, and let go when it closes: a finished onboarding costs later starts nothing.
    LexoSheetSlot {
        id: onboarding
        owner: window.contentItem
        sheet: onboarding.shown ? Qt.createComponent("qrc:/Lexo/Features/Shell/OnboardingSheet.qml") : null
        shown: window.shell.showingOnboarding && firstFrame.shown
        properties: ({ shell: window.shell })
    }
    // The onboarding sheet is modal for keys too: a screen that takes the focus behind it (the
    // translate screen's input on appearing) hands it back, so nothing typed lands there.
    Connections {
        target: window
        function onActiveFocusItemChanged() {
            const sheet = onboarding.item;
            if (sheet && sheet.opened && !sheet.activeFocus)
                sheet.forceActiveFocus();
        }
    }

    // The manual update check's answer, built from its file while it shows.
    LexoSheetSlot {
        id: updateAnswer
        owner: window.contentItem
        sheet: updateAnswer.shown ? Qt.createComponent("qrc:/Lexo/Features/Shell/UpdateCheckAlert.qml") : null
        shown: window.showingUpdateResult
        properties: ({ result: window.updateResult, updater: window.services ? window.services.updater : null })
        handlers: ({ downloadRequested: () => window.openDownloadPage() })
        onDismissed: window.showingUpdateResult = false
    }
    Binding {
        target: updateAnswer.item
        when: updateAnswer.item !== null
        property: "result"
        value: window.updateResult
    }
}
