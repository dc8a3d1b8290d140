pragma ComponentBehavior: Bound
import QtQuick
import Lexo.Features.Library
import Lexo.Features.Shell

// The detail column's screen for the selected section. Screens that are not built yet are
// placeholders that say so; the practice one names the drill, the settings one takes up a page asked
// for elsewhere.
Item {
    id: root

    required property AppRouter router
    required property ShellWindowController shell

    readonly property string section: root.router.selectedSidebar
    readonly property var drillTitles: ({ typing: "打字练习", spelling: "拼写练习", listening: "磨耳朵练习" })

    Repeater {
        model: root.section === "capture" ? 1 : 0
        delegate: PlaceholderPage {
            objectName: "page.capture"
            width: root.width
            height: root.height
            title: "翻译"
            detail: "翻译页面还在建设中，下个版本见。"
        }
    }
    Repeater {
        model: root.section === "agent" ? 1 : 0
        delegate: PlaceholderPage {
            objectName: "page.agent"
            width: root.width
            height: root.height
            title: "聊天"
            detail: "AI 聊天页面还在建设中，下个版本见。"
        }
    }
    // The library screen over the app-wide model; until the services exist, an empty page.
    Repeater {
        model: root.section === "library" ? [root.shell.libraryViewModel] : []
        delegate: Item {
            id: libraryPage

            required property LibraryViewModel modelData

            objectName: "page.library"
            width: root.width
            height: root.height

            Repeater {
                model: libraryPage.modelData ? 1 : 0
                delegate: LibraryView {
                    objectName: "libraryView"
                    width: libraryPage.width
                    height: libraryPage.height
                    viewModel: libraryPage.modelData
                    onSpeak: text => root.shell.speak(text)
                }
            }
        }
    }
    Repeater {
        model: root.section === "practice" ? 1 : 0
        delegate: PlaceholderPage {
            objectName: "page.practice"
            width: root.width
            height: root.height
            title: root.drillTitles[root.router.practiceMode]
            detail: "练习页面还在建设中，下个版本见。"
        }
    }
    Repeater {
        model: root.section === "settings" ? 1 : 0
        delegate: PlaceholderPage {
            objectName: "page.settings"
            width: root.width
            height: root.height
            title: "设置"
            detail: "设置页面还在建设中，下个版本见。"
            Component.onCompleted: root.router.consumePendingSettingsRoute()
        }
    }
    Connections {
        target: root.router
        function onPendingSettingsRouteChanged() {
            if (root.section === "settings")
                root.router.consumePendingSettingsRoute();
        }
    }
}
