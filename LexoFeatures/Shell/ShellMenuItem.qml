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

    component TitleAndKeys: Item {
        id: content

        required property string title
        required property string keys
        required property bool active

        implicitWidth: titleText.implicitWidth + (content.keys.length > 0 ? 32 + keysText.implicitWidth : 0)
        implicitHeight: Math.max(titleText.implicitHeight, keysText.implicitHeight)

        LexoText {
            id: titleText
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: content.title
            textStyle: LexoTextStyle.body
            color: content.active ? LexoColor.onSurface : LexoColor.mutedText
        }
        LexoText {
            id: keysText
            objectName: "menuItemShortcut"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: content.keys
            textStyle: LexoTextStyle.caption
            color: LexoColor.mutedText
        }
    }

    objectName: root.action ? root.action.objectName + ".item" : ""
    leftPadding: LexoSpacing.sm
    rightPadding: LexoSpacing.sm
    implicitWidth: Math.max(220, leftPadding + contentItem.implicitWidth + rightPadding)

    contentItem: TitleAndKeys {
        title: root.text
        keys: root.shortcutText
        active: root.enabled
    }
}
