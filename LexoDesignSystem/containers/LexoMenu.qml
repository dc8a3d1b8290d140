pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lexo.DesignSystem

// A drop-down menu drawn by the design system. The trigger is the menu's children; activating it
// (click, Space or Return) opens a popover listing `sections`: [{ title?, items: [{ title,
// systemImage?, isDestructive?, action }] }]. The highlight is a title, kept across openings: the
// pointer and ↑/↓ move it, Return (keypad Enter too) chooses it, Escape closes; those four keys are
// consumed, all others pass on. A choice closes the menu, then runs the item's action once. Closing
// hands keyboard focus back to the trigger.
Item {
    id: root

    required property var sections
    property real minWidth: 180
    default property alias label: trigger.contentData
    property var highlighted: null
    readonly property bool isPresented: popover.opened
    // The panel's and its rows' insets: finer than the spacing grid.
    readonly property real panelInset: 6
    readonly property real rowSideInset: 10
    readonly property real rowVerticalInset: 6
    readonly property real headerBottomInset: 2

    function open() {
        popover.open();
    }

    function close() {
        popover.close();
    }

    function moveHighlight(step: int) {
        root.highlighted = navigation.next(root.sections, root.highlighted, step);
    }

    function choose(item: var) {
        popover.close();
        if (typeof item.action === "function")
            item.action();
    }

    function activateHighlighted() {
        const index = navigation.indexOf(root.sections, root.highlighted);
        if (index < 0)
            return;
        let position = 0;
        for (const section of root.sections) {
            const items = section.items ?? [];
            if (index < position + items.length) {
                root.choose(items[index - position]);
                return;
            }
            position += items.length;
        }
    }

    implicitWidth: trigger.implicitWidth
    implicitHeight: trigger.implicitHeight

    LexoMenuNavigation {
        id: navigation
    }

    LexoPressable {
        id: trigger

        objectName: "menuTrigger"
        anchors.fill: parent
        focusRadius: LexoRadius.sm
        Accessible.role: Accessible.ButtonMenu
        onClicked: popover.open()
    }

    LexoPopover {
        id: popover

        objectName: "menuPopover"
        anchorItem: root
        padding: 0
        onOpened: panel.forceActiveFocus()
        onClosed: trigger.forceActiveFocus()

        // The popover sizes itself to its one child.
        FocusScope {
            id: panel

            objectName: "menuPanel"
            implicitWidth: Math.max(root.minWidth, column.implicitWidth + 2 * root.panelInset)
            implicitHeight: column.implicitHeight + 2 * root.panelInset
            focus: true
            Accessible.role: Accessible.PopupMenu

            Keys.onPressed: event => {
                const key = event.key;
                if (key === Qt.Key_Down)
                    root.moveHighlight(1);
                else if (key === Qt.Key_Up)
                    root.moveHighlight(-1);
                else if (key === Qt.Key_Return || key === Qt.Key_Enter)
                    root.activateHighlighted();
                else if (key === Qt.Key_Escape)
                    popover.close();
                else
                    return;
                event.accepted = true;
            }

            ColumnLayout {
                id: column

                x: root.panelInset
                y: root.panelInset
                width: panel.width - 2 * root.panelInset
                spacing: 0

                Repeater {
                    model: root.sections

                    delegate: ColumnLayout {
                        id: sectionView

                        required property var modelData
                        required property int index
                        readonly property bool hasTitle: typeof sectionView.modelData.title === "string"

                        objectName: "menuSection:" + navigation.sectionKey(sectionView.modelData)
                        Layout.fillWidth: true
                        spacing: 0

                        Item {
                            objectName: "menuSeparator"
                            visible: sectionView.index > 0
                            Layout.fillWidth: true
                            implicitHeight: 9

                            LexoSettingsDivider {
                                x: LexoSpacing.xs
                                y: LexoSpacing.xxs
                                width: parent.width - 2 * LexoSpacing.xs
                            }
                        }

                        LexoText {
                            objectName: "menuSectionTitle"
                            visible: sectionView.hasTitle
                            leftPadding: root.rowSideInset
                            rightPadding: root.rowSideInset
                            topPadding: root.rowVerticalInset - textStyle.overhang
                            bottomPadding: root.headerBottomInset
                            text: sectionView.hasTitle ? sectionView.modelData.title : ""
                            textStyle: LexoTextStyle.overline
                            color: LexoColor.mutedText
                        }

                        Repeater {
                            model: sectionView.modelData.items ?? []

                            delegate: LexoPressable {
                                id: row

                                required property var modelData
                                readonly property string title: row.modelData.title
                                readonly property string symbol: row.modelData.systemImage ?? ""
                                readonly property bool isHighlighted: root.highlighted === row.title
                                readonly property color rowColor: row.modelData.isDestructive === true ? LexoColor.danger : LexoColor.onSurface

                                objectName: "menuItem:" + row.title
                                Layout.fillWidth: true
                                implicitWidth: rowContent.implicitWidth + 2 * root.rowSideInset
                                implicitHeight: rowContent.implicitHeight + 2 * root.rowVerticalInset
                                // The panel's keys move through the rows; Tab passes on.
                                activeFocusOnTab: false
                                Accessible.role: Accessible.MenuItem
                                Accessible.name: row.title
                                onClicked: root.choose(row.modelData)

                                // Every report of the pointer inside lights the row; leaving changes nothing.
                                HoverHandler {
                                    id: rowHover

                                    // On the row itself, above its content, so its press area does not hide the pointer.
                                    parent: row

                                    onPointChanged: {
                                        if (rowHover.hovered && root.highlighted !== row.title)
                                            root.highlighted = row.title;
                                    }
                                }

                                Rectangle {
                                    objectName: "menuItemHighlight"
                                    anchors.fill: parent
                                    radius: LexoRadius.sm
                                    color: row.isHighlighted ? Qt.alpha(LexoColor.onSurface, LexoState.hoverOpacity) : "transparent"
                                }

                                Row {
                                    id: rowContent

                                    x: root.rowSideInset
                                    y: root.rowVerticalInset
                                    spacing: LexoSpacing.xs

                                    Item {
                                        visible: row.symbol.length > 0
                                        width: 16
                                        height: itemTitle.height

                                        LexoSymbol {
                                            anchors.centerIn: parent
                                            symbol: row.symbol
                                            color: row.rowColor
                                        }
                                    }

                                    LexoText {
                                        id: itemTitle

                                        objectName: "menuItemTitle"
                                        text: row.title
                                        textStyle: LexoTextStyle.body
                                        color: row.rowColor
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
