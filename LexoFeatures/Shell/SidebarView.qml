pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

// The main window's sidebar: translate, the optional chat tutor, library, the three drills and
// settings, selected through the router; the account row sits in the footer under the list.
Item {
    id: root

    readonly property real rowGap: 2

    required property AppRouter router
    required property bool agentEnabled
    // The account row goes here.
    default property alias footerData: footer.data

    implicitWidth: 220
    width: implicitWidth

    readonly property var practiceRows: [
        { drill: AppRouter.Drill.typing, name: "typing", title: LexoTexts.text("shell.sidebarTyping"), symbol: "keyboard" },
        { drill: AppRouter.Drill.spelling, name: "spelling", title: LexoTexts.text("shell.sidebarSpelling"), symbol: "pencil.line" },
        { drill: AppRouter.Drill.listening, name: "listening", title: LexoTexts.text("shell.sidebarListening"), symbol: "headphones" }
    ]

    Flickable {
        id: list
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        contentHeight: rows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: rows
            x: LexoSpacing.sm
            width: list.width - 2 * LexoSpacing.sm
            topPadding: LexoSpacing.md
            spacing: root.rowGap

            SidebarRow {
                objectName: "sidebarRow.capture"
                width: rows.width
                title: LexoTexts.text("shell.sidebarTranslate")
                symbol: "text.bubble"
                isSelected: root.router.selectedSidebar === AppRouter.Section.capture
                onClicked: root.router.selectedSidebar = AppRouter.Section.capture
            }
            Repeater {
                model: root.agentEnabled ? 1 : 0
                delegate: SidebarRow {
                    objectName: "sidebarRow.agent"
                    width: rows.width
                    title: LexoTexts.text("shell.sidebarChat")
                    symbol: "bubble.left.and.bubble.right"
                    isSelected: root.router.selectedSidebar === AppRouter.Section.agent
                    onClicked: root.router.selectedSidebar = AppRouter.Section.agent
                }
            }
            SidebarRow {
                objectName: "sidebarRow.library"
                width: rows.width
                title: LexoTexts.text("shell.sidebarLibrary")
                symbol: "books.vertical"
                isSelected: root.router.selectedSidebar === AppRouter.Section.library
                onClicked: root.router.selectedSidebar = AppRouter.Section.library
            }
            SidebarSectionHeader {
                objectName: "sidebarSection.practice"
                width: rows.width
                text: LexoTexts.text("shell.sidebarPractice")
            }
            Repeater {
                model: root.practiceRows
                delegate: SidebarRow {
                    required property var modelData
                    objectName: "sidebarRow.practice." + modelData.name
                    width: rows.width
                    title: modelData.title
                    symbol: modelData.symbol
                    isSelected: root.router.selectedSidebar === AppRouter.Section.practice && root.router.practiceMode === modelData.drill
                    onClicked: root.router.openPractice(modelData.drill)
                }
            }
            SidebarSectionHeader {
                objectName: "sidebarSection.system"
                width: rows.width
                text: LexoTexts.text("shell.sidebarSystem")
            }
            SidebarRow {
                objectName: "sidebarRow.settings"
                width: rows.width
                title: LexoTexts.text("shell.settings")
                symbol: "gearshape"
                isSelected: root.router.selectedSidebar === AppRouter.Section.settings
                onClicked: root.router.selectedSidebar = AppRouter.Section.settings
            }
        }
    }

    Item {
        id: footer
        objectName: "sidebarFooter"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: childrenRect.height
    }
}
