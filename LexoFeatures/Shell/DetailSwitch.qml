pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

// The detail column's screen for the selected section: the page the root registered for it, loaded
// with its inputs (built when the page first shows). A section without a registered screen yet
// (before the services are built) is a placeholder page; the practice one names the drill, the
// settings one says it is being prepared.
Item {
    id: root

    required property AppRouter router
    required property ShellWindowController shell
    // The screens the root registered, once the services are built.
    readonly property AppServices services: root.shell.services

    readonly property int section: root.router.selectedSidebar
    readonly property AppScreen registeredScreen: root.services ? root.services.screen(root.section) : null
    // The height at the foot of the shown page that its own controls take (the translate screen's
    // input dock), from the page's `bottomInset` if it has one; the window's corner parts stay above
    // it.
    readonly property real bottomInset: registeredPage.itemProperty("bottomInset") ?? 0
    readonly property string drillTitle: root.router.practiceMode === AppRouter.Drill.spelling ? LexoTexts.text("shell.spellingDrill")
        : root.router.practiceMode === AppRouter.Drill.listening ? LexoTexts.text("shell.listeningDrill") : LexoTexts.text("shell.typingDrill")

    // The registered page over its inputs. A page that asks to speak is heard.
    Loader {
        id: registeredPage

        // From one registered screen straight to another, the page changes too.
        readonly property AppScreen screen: root.registeredScreen

        objectName: "page.registered"
        width: root.width
        height: root.height
        focus: true
        active: registeredPage.screen !== null
        onScreenChanged: registeredPage.open()
        Component.onCompleted: registeredPage.open()

        function open() {
            if (registeredPage.screen)
                registeredPage.setSource(registeredPage.screen.page, registeredPage.screen.inputs);
        }
        // A property of the page by its name (undefined while there is none): the page's type is
        // its feature's.
        function itemProperty(name: string): var {
            return registeredPage.item ? registeredPage.item[name] : undefined;
        }
    }
    Connections {
        target: registeredPage.item
        ignoreUnknownSignals: true

        function onSpeak(text: string) {
            root.services.speak(text);
        }
    }

    // A settings page asked for elsewhere becomes the settings path when the section shows, and at
    // once while it does; the settings page follows the path.
    function takePendingSettingsRoute() {
        if (root.section === AppRouter.Section.settings)
            root.router.consumePendingSettingsRoute();
    }
    onSectionChanged: root.takePendingSettingsRoute()
    Component.onCompleted: root.takePendingSettingsRoute()
    Connections {
        target: root.router
        function onPendingSettingsRouteChanged() {
            root.takePendingSettingsRoute();
        }
    }

    Repeater {
        model: root.registeredScreen === null ? [root.section] : []
        delegate: Item {
            id: placeholder

            required property int modelData
            readonly property bool practice: placeholder.modelData === AppRouter.Section.practice
            // What the page says: the drill, the settings being prepared, else nothing.
            readonly property string title: placeholder.practice ? root.drillTitle
                : placeholder.modelData === AppRouter.Section.settings ? LexoTexts.text("shell.settings") : ""

            objectName: "page." + root.router.sectionName(placeholder.modelData)
            width: root.width
            height: root.height

            // Built only where it says something: the first frame builds no more than the empty page.
            Repeater {
                model: placeholder.title.length > 0 ? 1 : 0
                delegate: PlaceholderPage {
                    width: placeholder.width
                    height: placeholder.height
                    title: placeholder.title
                    detail: LexoTexts.text(placeholder.practice ? "shell.practiceUnderConstruction" : "shell.preparingSettings")
                }
            }
        }
    }
}
