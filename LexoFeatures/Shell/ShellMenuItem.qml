pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// A menu-bar item: its title on the left and, when its action has one, the key combination on the
// right in the muted colour, so the menus teach their shortcuts.
MenuItem {
    id: root

    // The action's shortcut as written ("Ctrl+1"); empty without one.
    readonly property string shortcutText: root.action && root.action.shortcut !== undefined
        ? String(root.action.shortcut) : ""

    objectName: root.action ? root.action.objectName + ".item" : ""
    leftPadding: 12
    rightPadding: 12
    implicitWidth: Math.max(220, leftPadding + contentItem.implicitWidth + rightPadding)

    contentItem: Item {
        implicitWidth: title.implicitWidth + (keys.text.length > 0 ? 32 + keys.implicitWidth : 0)
        implicitHeight: Math.max(title.implicitHeight, keys.implicitHeight)

        LexoText {
            id: title
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textStyle: LexoTextStyle.body
            color: root.enabled ? LexoColor.onSurface : LexoColor.mutedText
        }
        LexoText {
            id: keys
            objectName: "menuItemShortcut"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: root.shortcutText
            textStyle: LexoTextStyle.caption
            color: LexoColor.mutedText
        }
    }
}
