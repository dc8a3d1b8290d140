pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lexo.DesignSystem
import Lexo.Features.Library

// One group in a list: the inbox symbol for the system group, the name as typed, the word count
// with `countSuffix` (none without a count), then the trailing content given as children.
RowLayout {
    id: root

    required property var group
    property bool isSelected: false
    property string countSuffix: ""
    default property alias trailing: trailingSlot.data
    readonly property string countText: rules.countText(root.group, root.countSuffix)

    spacing: LexoSpacing.xs

    GroupDropdownRules {
        id: rules
    }

    Item {
        visible: root.group.isSystem === true
        Layout.preferredWidth: 22
        Layout.preferredHeight: 18

        LexoSymbol {
            objectName: "groupRowInbox"
            anchors.centerIn: parent
            symbol: "tray"
            size: 18
            color: root.isSelected ? LexoColor.primary : LexoColor.onSurfaceVariant
        }
    }

    LexoText {
        objectName: "groupRowName"
        Layout.fillWidth: true
        text: root.group.name
        textStyle: LexoTextStyle.body
        maximumLineCount: 1
        elide: Text.ElideRight
        color: root.isSelected ? LexoColor.primary : LexoColor.onSurface
    }

    LexoText {
        objectName: "groupRowCount"
        visible: root.countText.length > 0
        text: root.countText
        textStyle: LexoTextStyle.caption
        color: root.isSelected ? LexoColor.primary : LexoColor.mutedText
    }

    Item {
        id: trailingSlot

        visible: trailingSlot.children.length > 0
        implicitWidth: trailingSlot.childrenRect.width
        implicitHeight: trailingSlot.childrenRect.height
    }
}
