pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// The menu sections of LexoMenu as a Quick Controls menu (context menus): a titled section starts
// with its title as a disabled header item, a later untitled one with a separator; destructive
// items are drawn in the danger colour, items with `disabled: true` dimmed and inert. Choosing an
// item runs its action; the menu closes itself.
// Drawn like LexoMenu's panel: an opaque rounded surface with rows that light on hover or keys.
Menu {
    id: root

    required property var sections
    // The panel's and its rows' insets, LexoMenu's: finer than the spacing grid.
    readonly property real panelInset: 6
    readonly property real rowSideInset: 10
    readonly property real rowVerticalInset: 6
    readonly property real headerBottomInset: 2

    padding: root.panelInset

    background: LexoSurfacePanel {
        implicitWidth: 180
    }

    function rebuild() {
        while (root.count > 0)
            root.takeItem(0).destroy();
        for (let i = 0; i < root.sections.length; ++i) {
            const section = root.sections[i];
            if (typeof section.title === "string")
                root.addItem(header.createObject(root.contentItem, {
                    text: section.title
                }));
            else if (i > 0)
                root.addItem(separator.createObject(root.contentItem));
            for (const item of section.items ?? [])
                root.addItem(entry.createObject(root.contentItem, {
                    entry: item
                }));
        }
    }

    onSectionsChanged: root.rebuild()
    Component.onCompleted: root.rebuild()

    Component {
        id: header

        MenuItem {
            id: headerItem

            objectName: "nativeMenuHeader"
            enabled: false
            leftPadding: root.rowSideInset
            rightPadding: root.rowSideInset
            topPadding: root.rowVerticalInset
            bottomPadding: root.headerBottomInset
            background: null
            contentItem: LexoText {
                text: headerItem.text
                textStyle: LexoTextStyle.overline
                color: LexoColor.mutedText
            }
        }
    }

    Component {
        id: separator

        MenuSeparator {
            objectName: "nativeMenuSeparator"
            leftPadding: LexoSpacing.xs
            rightPadding: LexoSpacing.xs
            topPadding: LexoSpacing.xxs
            bottomPadding: LexoSpacing.xxs
            contentItem: Rectangle {
                implicitHeight: 1
                color: LexoColor.subtleFill
            }
        }
    }

    Component {
        id: entry

        MenuItem {
            id: menuItem

            required property var entry
            readonly property bool destructive: menuItem.entry.isDestructive === true
            readonly property string symbol: menuItem.entry.systemImage ?? ""

            objectName: "nativeMenuItem:" + menuItem.text
            text: menuItem.entry.title
            enabled: menuItem.entry.disabled !== true
            palette.windowText: menuItem.destructive ? LexoColor.danger : LexoColor.onSurface
            leftPadding: root.rowSideInset
            rightPadding: root.rowSideInset
            topPadding: root.rowVerticalInset
            bottomPadding: root.rowVerticalInset
            spacing: LexoSpacing.xs

            background: Rectangle {
                radius: LexoRadius.sm
                color: menuItem.highlighted ? Qt.alpha(LexoColor.onSurface, LexoState.hoverOpacity) : "transparent"
            }

            contentItem: Row {
                spacing: menuItem.spacing
                opacity: menuItem.enabled ? 1 : 0.4

                Item {
                    visible: menuItem.symbol.length > 0
                    width: 16
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter

                    LexoSymbol {
                        anchors.centerIn: parent
                        symbol: menuItem.symbol
                        color: menuItem.palette.windowText
                    }
                }

                LexoText {
                    text: menuItem.text
                    textStyle: LexoTextStyle.body
                    color: menuItem.palette.windowText
                }
            }
            onTriggered: {
                if (typeof menuItem.entry.action === "function")
                    menuItem.entry.action();
            }
        }
    }
}
