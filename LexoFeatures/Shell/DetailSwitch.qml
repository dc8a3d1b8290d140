pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Capture
import Lexo.Features.Library
import Lexo.Features.Practice
import Lexo.Features.Sharing
import Lexo.Features.Shell
import Lexo.Features.WordDetail

// The detail column's screen for the selected section. Screens that are not built yet are
// placeholders that say so; the practice one names the drill, the settings one takes up a page asked
// for elsewhere.
Item {
    id: root

    required property AppRouter router
    required property ShellWindowController shell
    // Every screen's services, once they are built; each screen takes its parts as required
    // properties. A screen whose part is missing (a test fills only what it shows) stays an empty
    // page.
    readonly property AppServices services: root.shell.services

    readonly property string section: root.router.selectedSidebar
    // The height at the foot of the shown screen that its own controls take (the translate
    // screen's input dock); the window's corner parts stay above it.
    readonly property real bottomInset: root.section === "capture" && root.services && root.services.captureView ? root.captureInset : 0
    property real captureInset: 0
    readonly property var drillTitles: ({ typing: LexoTexts.text("shell.typingDrill"), spelling: LexoTexts.text("shell.spellingDrill"), listening: LexoTexts.text("shell.listeningDrill") })

    // The translate screen over the main window's capture view; until the services exist, an empty
    // page. Its tag sheet opens with the turn's tags over the library in its sharing role.
    Repeater {
        model: root.section === "capture" ? 1 : 0
        delegate: Item {
            id: capturePage

            objectName: "page.capture"
            width: root.width
            height: root.height

            Repeater {
                model: root.services && root.services.captureView ? 1 : 0
                delegate: CaptureScreen {
                    id: captureScreen
                    objectName: "captureScreen"
                    width: capturePage.width
                    height: capturePage.height
                    view: root.services.captureView
                    tagSystemsSheet: tagSlot

                    Binding {
                        target: root
                        property: "captureInset"
                        value: captureScreen.bottomInset
                    }
                }
            }
        }
    }
    // A screen the root registered for the section (the chat tutor): its page from its feature's
    // module over its view model, which is built when the page first shows; until the services
    // exist, nothing. A page that asks to speak is heard.
    readonly property AppScreen registeredScreen: root.services ? root.services.screen(root.section) : null
    Loader {
        id: registeredPage

        // From one registered screen straight to another, the page changes too.
        readonly property AppScreen screen: root.registeredScreen

        objectName: "page.registered"
        width: root.width
        height: root.height
        active: registeredPage.screen !== null
        onScreenChanged: registeredPage.open()
        Component.onCompleted: registeredPage.open()

        function open() {
            if (registeredPage.screen)
                registeredPage.setSource(registeredPage.screen.page, { viewModel: registeredPage.screen.viewModel });
        }
    }
    Connections {
        target: registeredPage.item
        ignoreUnknownSignals: true

        function onSpeak(text: string) {
            root.services.speak(text);
        }
    }
    // The library screen over the app-wide model, its sharing and tag sheets in modal sheets over
    // the library in its sharing role; until the services exist, an empty page.
    Repeater {
        model: root.section === "library" ? 1 : 0
        delegate: Item {
            id: libraryPage

            objectName: "page.library"
            width: root.width
            height: root.height

            Repeater {
                model: root.services && root.services.libraryViewModel ? 1 : 0
                delegate: LibraryView {
                    objectName: "libraryView"
                    width: libraryPage.width
                    height: libraryPage.height
                    viewModel: root.services.libraryViewModel
                    shareSheet: shareSlot
                    importSheet: importSlot
                    manageSharesSheet: manageSlot
                    tagSystemsSheet: tagSlot
                    sharing: root.services.librarySharing
                    onSpeak: text => root.services.speak(text)
                }
            }

            // The screen passes its own inputs (`viewModel` is the library model); the sheets take
            // the library in its sharing role from the services.
            Component {
                id: shareSlot

                LexoSheetHost {
                    id: shareHost

                    property var group
                    property var viewModel

                    signal manageRequested

                    objectName: "shareSheetHost"

                    ShareLibrarySheet {
                        objectName: "shareLibrarySheet"
                        viewModel: root.services.librarySharing
                        groupId: shareHost.group.id
                        groupName: shareHost.group.name
                        wordCount: shareHost.group.wordCount ?? 0
                        region: root.shell.isChina ? "cn" : "intl"
                        onDismissed: shareHost.close()
                        onManageRequested: shareHost.manageRequested()
                    }
                }
            }
            Component {
                id: importSlot

                LexoSheetHost {
                    id: importHost

                    property var viewModel
                    property string initialInput

                    objectName: "importSheetHost"

                    ImportLibrarySheet {
                        objectName: "importLibrarySheet"
                        viewModel: root.services.librarySharing
                        initialInput: importHost.initialInput
                        onDismissed: importHost.close()
                    }
                }
            }
            Component {
                id: manageSlot

                LexoSheetHost {
                    id: manageHost

                    property var viewModel

                    objectName: "manageSheetHost"

                    ManageSharesSheet {
                        objectName: "manageSharesSheet"
                        viewModel: root.services.librarySharing
                        onDismissed: manageHost.close()
                    }
                }
            }
        }
    }

    // The practice screen over the three drills, in the mode the router keeps; until the services
    // exist, a page that names the drill. The drills are built when this is first read with the
    // practice section on show.
    readonly property bool practiceReady: root.section === "practice" && root.services !== null
        && root.services.practiceViewModel !== null
        && root.services.spellingViewModel !== null && root.services.listeningViewModel !== null
        && root.services.practicePreferences !== null
    Repeater {
        model: root.section === "practice" && root.practiceReady ? 1 : 0
        delegate: PracticeView {
            objectName: "page.practice.drills"
            width: root.width
            height: root.height
            viewModel: root.services.practiceViewModel
            spellingViewModel: root.services.spellingViewModel
            listeningVM: root.services.listeningViewModel
            preferences: root.services.practicePreferences
            mode: root.router.practiceMode
        }
    }
    // Leaving the listening drill for another drill stops its playback and sleep timer.
    property string lastPracticeMode: root.router.practiceMode
    Connections {
        target: root.router
        function onPracticeModeChanged() {
            if (root.lastPracticeMode === "listening" && root.router.practiceMode !== "listening"
                    && root.services && root.services.listeningViewModel)
                root.services.listeningViewModel.stop();
            root.lastPracticeMode = root.router.practiceMode;
        }
    }
    Repeater {
        model: root.section === "practice" && !root.practiceReady ? 1 : 0
        delegate: PlaceholderPage {
            objectName: "page.practice"
            width: root.width
            height: root.height
            title: root.drillTitles[root.router.practiceMode]
            detail: LexoTexts.text("shell.practiceUnderConstruction")
        }
    }
    Repeater {
        model: root.section === "settings" ? 1 : 0
        delegate: SettingsStack {
            width: root.width
            height: root.height
            router: root.router
            shell: root.shell
        }
    }
    Connections {
        target: root.router
        function onPendingSettingsRouteChanged() {
            if (root.section === "settings")
                root.router.consumePendingSettingsRoute();
        }
    }

    // Either screen's tag sheet, opened with the word's lexicon tags (JSON objects) and its kind.
    Component {
        id: tagSlot

        LexoSheetHost {
            id: tagHost

            property var wordTags: []
            property string contentType

            objectName: "tagSheetHost"

            TagSystemsSheet {
                objectName: "tagSystemsSheet"
                sheetState: root.services.makeTagSystemsSheetState(tagHost.wordTags, tagHost.contentType, tagHost)
                onDismissed: tagHost.close()
            }
        }
    }
}
