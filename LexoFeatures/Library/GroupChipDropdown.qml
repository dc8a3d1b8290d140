pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Library

// The list inside the group chip's popover: the system group on top above a divider, then the other
// groups in the order given; a click on a row reports `picked(group)` (the popover's owner closes
// it). Rows get a three-dot menu and a context menu with share, rename and delete, each only when
// offered; with none offered rows have neither.
Item {
    id: root

    readonly property real rowGap: 2
    readonly property real listInset: 6
    readonly property real rowInset: 10

    required property var groups
    property string selectedID: ""
    property bool offersShare: false
    property bool offersRename: false
    property bool offersDelete: false
    readonly property var menuKeys: rules.menuKeys(root.offersShare, root.offersRename, root.offersDelete)
    readonly property bool hasMenu: root.menuKeys.length > 0

    signal picked(var group)
    signal shareRequested(var group)
    signal renameRequested(var group)
    signal deleteRequested(var group)

    // The row menu for `group`: each offered entry, in the rules' order, with its own action.
    function sectionsFor(group: var): var {
        const entries = {
            "common.shareGroup": {
                systemImage: "square.and.arrow.up",
                isDestructive: false,
                action: () => root.shareRequested(group)
            },
            "common.rename": {
                systemImage: "pencil",
                isDestructive: false,
                action: () => root.renameRequested(group)
            },
            "common.deleteGroupEllipsis": {
                systemImage: "trash",
                isDestructive: true,
                action: () => root.deleteRequested(group)
            }
        };
        return root.menuKeys.map(key => ({
                    items: [
                        {
                            title: LexoTexts.text(key),
                            systemImage: entries[key].systemImage,
                            isDestructive: entries[key].isDestructive,
                            action: entries[key].action
                        }
                    ]
                }));
    }

    implicitWidth: 260
    implicitHeight: Math.min(column.implicitHeight + 12, 360)

    GroupDropdownRules {
        id: rules
    }


    Flickable {
        id: flick

        objectName: "groupDropdownScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * root.listInset
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height + 0.5 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Column {
            id: column

            x: root.listInset
            y: root.listInset
            width: flick.width - 2 * root.listInset
            spacing: root.rowGap

            // Rows only while shown: a closed popover's list would otherwise be built again on every
            // change of the groups or of the selected one.
            Repeater {
                model: root.visible ? rules.rows(root.groups, root.selectedID) : []

                delegate: Column {
                    id: entry

                    required property var modelData
                    readonly property var group: entry.modelData.group

                    width: column.width

                    // The click area under the row's labels; the row menu above it takes its own clicks.
                    Item {
                        id: rowFrame

                        width: entry.width
                        implicitHeight: groupRow.implicitHeight + 16

                        Rectangle {
                            objectName: "groupDropdownRowTint"
                            anchors.fill: parent
                            radius: LexoRadius.sm
                            visible: entry.modelData.isSelected
                            color: Qt.alpha(LexoColor.primary, 0.1)
                        }

                        LexoPressable {
                            id: rowButton

                            objectName: "groupDropdownRow:" + entry.group.id
                            anchors.fill: parent
                            focusRadius: LexoRadius.sm
                            Accessible.name: entry.group.name
                            onClicked: root.picked(entry.group)

                            TapHandler {
                                acceptedButtons: Qt.RightButton
                                enabled: root.hasMenu
                                onTapped: contextMenu.popup()
                            }
                        }

                        GroupRow {
                            id: groupRow

                            x: root.rowInset
                            y: LexoSpacing.xs
                            width: rowFrame.width - 2 * root.rowInset
                            opacity: rowButton.opacity
                            group: entry.group
                            isSelected: entry.modelData.isSelected

                            Repeater {
                                model: root.hasMenu ? 1 : 0

                                delegate: LexoMenu {
                                    objectName: "groupDropdownRowMenu"
                                    minWidth: 180
                                    sections: root.sectionsFor(entry.group)

                                    // A fixed frame: the menu sizes itself to its label.
                                    Item {
                                        width: 22
                                        height: 22

                                        EllipsisGlyph {
                                            anchors.centerIn: parent
                                            color: LexoColor.onSurfaceVariant
                                        }
                                    }
                                }
                            }
                        }

                        LexoNativeMenuContent {
                            id: contextMenu

                            objectName: "groupDropdownContextMenu"
                            sections: root.hasMenu ? root.sectionsFor(entry.group) : []
                        }
                    }

                    Item {
                        visible: entry.modelData.dividerBelow
                        width: entry.width
                        height: entry.modelData.dividerBelow ? 9 : 0

                        LexoSettingsDivider {
                            objectName: "groupDropdownDivider"
                            x: root.rowInset
                            y: LexoSpacing.xxs
                            width: parent.width - 2 * root.rowInset
                        }
                    }
                }
            }
        }
    }
}
