pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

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
    // A screen or sheet of a feature's module, by its path there ("Capture/CaptureScreen.qml"): built
    // through a slot, so that only the screen on show is loaded with the window.
    function featureFile(path: string): url {
        return "qrc:/Lexo/Features/" + path;
    }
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
                delegate: LexoFileSlot {
                    id: captureSlot
                    width: capturePage.width
                    height: capturePage.height
                    file: root.featureFile("Capture/CaptureScreen.qml")
                    initialProperties: ({ objectName: "captureScreen", view: root.services.captureView, tagSystemsSheet: tagSlot })

                    Binding {
                        target: root
                        when: captureSlot.item !== null
                        property: "captureInset"
                        value: captureSlot.itemProperty("bottomInset") ?? 0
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
                delegate: LexoFileSlot {
                    id: librarySlot
                    width: libraryPage.width
                    height: libraryPage.height
                    file: root.featureFile("Library/LibraryView.qml")
                    initialProperties: ({ objectName: "libraryView", viewModel: root.services.libraryViewModel, shareSheet: shareSlot, importSheet: importSlot, manageSharesSheet: manageSlot, tagSystemsSheet: tagSlot, sharing: root.services.librarySharing })

                    Connections {
                        target: librarySlot.item
                        function onSpeak(text: string) {
                            root.services.speak(text);
                        }
                    }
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

                    LexoFileSlot {
                        id: shareSheet
                        focus: true
                        file: root.featureFile("Sharing/ShareLibrarySheet.qml")
                        initialProperties: ({ objectName: "shareLibrarySheet", viewModel: root.services.librarySharing, groupId: shareHost.group.id, groupName: shareHost.group.name, wordCount: shareHost.group.wordCount ?? 0, region: root.shell.isChina ? "cn" : "intl" })

                        Connections {
                            target: shareSheet.item
                            function onDismissed() {
                                shareHost.close();
                            }
                            function onManageRequested() {
                                shareHost.manageRequested();
                            }
                        }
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

                    LexoFileSlot {
                        id: importSheet
                        focus: true
                        file: root.featureFile("Sharing/ImportLibrarySheet.qml")
                        initialProperties: ({ objectName: "importLibrarySheet", viewModel: root.services.librarySharing, initialInput: importHost.initialInput })

                        Connections {
                            target: importSheet.item
                            function onDismissed() {
                                importHost.close();
                            }
                        }
                    }
                }
            }
            Component {
                id: manageSlot

                LexoSheetHost {
                    id: manageHost

                    property var viewModel

                    objectName: "manageSheetHost"

                    LexoFileSlot {
                        id: manageSheet
                        focus: true
                        file: root.featureFile("Sharing/ManageSharesSheet.qml")
                        initialProperties: ({ objectName: "manageSharesSheet", viewModel: root.services.librarySharing })

                        Connections {
                            target: manageSheet.item
                            function onDismissed() {
                                manageHost.close();
                            }
                        }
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
        delegate: LexoFileSlot {
            id: practiceSlot
            width: root.width
            height: root.height
            focus: true
            file: root.featureFile("Practice/PracticeView.qml")
            initialProperties: ({ objectName: "page.practice.drills", viewModel: root.services.practiceViewModel, spellingViewModel: root.services.spellingViewModel, listeningVM: root.services.listeningViewModel, preferences: root.services.practicePreferences, mode: root.router.practiceMode })

            Binding {
                target: practiceSlot.item
                when: practiceSlot.item !== null
                property: "mode"
                value: root.router.practiceMode
            }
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
        delegate: LexoFileSlot {
            width: root.width
            height: root.height
            file: root.featureFile("Shell/SettingsStack.qml")
            initialProperties: ({ router: root.router, shell: root.shell })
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

            LexoFileSlot {
                id: tagSheet
                focus: true
                file: root.featureFile("WordDetail/TagSystemsSheet.qml")
                initialProperties: ({ objectName: "tagSystemsSheet", sheetState: root.services.makeTagSystemsSheetState(tagHost.wordTags, tagHost.contentType, tagHost) })

                Connections {
                    target: tagSheet.item
                    function onDismissed() {
                        tagHost.close();
                    }
                }
            }
        }
    }
}
