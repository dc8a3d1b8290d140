pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// The menu sections of LexoMenu as a Quick Controls menu (context menus): a titled section starts
// with its title as a disabled header item, a later untitled one with a separator; destructive
// items are drawn in the danger colour. Choosing an item runs its action; the menu closes itself.
Menu {
    id: root

    required property var sections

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
            objectName: "nativeMenuHeader"
            enabled: false
        }
    }

    Component {
        id: separator

        MenuSeparator {
            objectName: "nativeMenuSeparator"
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
            icon.source: menuItem.symbol.length > 0 ? LexoIcon.source(menuItem.symbol, LexoColor.onSurface) : ""
            icon.color: menuItem.destructive ? LexoColor.danger : LexoColor.onSurface
            palette.windowText: menuItem.destructive ? LexoColor.danger : LexoColor.onSurface
            onTriggered: {
                if (typeof menuItem.entry.action === "function")
                    menuItem.entry.action();
            }
        }
    }
}
