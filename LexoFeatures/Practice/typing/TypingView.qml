pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Library
import Lexo.Features.Practice

// The typing drill's screen: its loading, no-library, group-picker and empty screens, or the typing
// panel, with the item list column at the trailing edge. Made with the practice screen and kept while
// another drill shows; the peek and the pinned card are the practice screen's (they show in its
// island), so the panel asks for them.
Item {
    id: root

    required property PracticeViewModel viewModel
    required property PracticePreferences preferences
    // The typing drill is the one shown.
    property bool shown: false
    property bool detailPeek: false
    property bool islandPinned: false
    property bool hasAppeared: false
    // The drill's state as the practice screen reads it: the screen notes its first appearance before
    // the list column follows the state, so the column's first showing slides in.
    required property int typingState

    signal peekRequested(bool value)
    signal pinRequested(bool value)

    // Keys go back to the typing panel; without one (the group picker, every item mastered) to this
    // screen, where Ctrl+Tab finds the list.
    function focusTyping() {
        if (typingPanels.count > 0)
            (typingPanels.itemAt(0) as TypingPanel).takeFocus();
        else
            root.forceActiveFocus();
    }

    objectName: "practiceTyping"
    // Where the drill's notices stand: over the typing panel, just above its shortcut row, while the
    // panel shows; over the whole screen otherwise.
    readonly property real noticeWidth: typingPanels.count > 0 ? root.width - itemsColumn.width : root.width
    readonly property real noticeClearance: typingPanels.count > 0
        ? (typingPanels.itemAt(0) as TypingPanel).noticeClearance : LexoSpacing.sm
    visible: root.shown

    // The typing panel takes Tab for its peek, so Ctrl+Tab (with Shift too) moves the keys between
    // the panel and the item list's rows, both ways; Escape in the list gives them back to the
    // panel. Both come here unhandled from the panel and from the rows.
    Keys.onPressed: event => {
        const chain = (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
            && (event.modifiers & Qt.ControlModifier);
        const leaving = itemsColumn.listFocused && (chain || event.key === Qt.Key_Escape);
        if (leaving)
            root.focusTyping();
        event.accepted = leaving || chain && itemsColumn.focusList();
    }

    // The loading, no-library, group-picker and nothing-to-practise screens are made only in their
    // state: while the user types, none of them is in the scene the renderer walks on every frame.
    Repeater {
        // Only builds: its delegate lies in its parent, so the repeater itself stays out of the
        // scene graph.
        visible: false

        model: root.typingState === DrillSession.State.loadingGroups ? 1 : 0

        delegate: LexoSpinner {
            objectName: "practiceTypingSpinner"
            anchors.centerIn: parent
            width: 48
            height: 48
            running: visible
        }
    }

    Repeater {
        visible: false

        model: root.typingState === DrillSession.State.pickingGroup && root.viewModel.session.groups.length === 0 ? 1 : 0

        delegate: LexoEmptyState {
            readonly property bool sessionMissing: root.viewModel.session.missingSession.code.length > 0

            objectName: "practiceNoLibrary"
            anchors.fill: parent
            fill: true
            symbol: sessionMissing ? "exclamationmark.triangle" : "tray"
            title: sessionMissing ? root.viewModel.session.missingSession.message : LexoTexts.text("practice.drill.noLibraryTitle")
            supporting: sessionMissing ? root.viewModel.session.missingSession.hint : LexoTexts.text("practice.drill.noLibrarySupporting")
        }
    }

    Repeater {
        visible: false

        model: root.typingState === DrillSession.State.pickingGroup && root.viewModel.session.groups.length > 0 ? 1 : 0

        delegate: Column {
            objectName: "practiceGroupPicker"
            anchors.centerIn: parent
            spacing: LexoSpacing.lg

            LexoText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: LexoTexts.text("practice.typing.pickGroup")
                textStyle: LexoTextStyle.titleEmphasis
                color: LexoColor.onSurfaceVariant
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: pickerList.implicitWidth
                height: pickerList.implicitHeight

                LexoShadowView {
                    anchors.fill: parent
                    cornerRadius: LexoRadius.lg
                    shadow: LexoShadow.small
                }
                Rectangle {
                    anchors.fill: parent
                    radius: LexoRadius.lg
                    color: LexoColor.surfaceContainerLowest
                }
                GroupChipDropdown {
                    id: pickerList

                    objectName: "practiceGroupPickerList"
                    anchors.fill: parent
                    groups: root.viewModel.session.groups
                    selectedID: root.viewModel.session.selectedGroup.id
                    onPicked: group => root.viewModel.session.select(group.id)
                }
            }
        }
    }

    // Nothing left to practise in the group: every item mastered, or none at all.
    Repeater {
        visible: false

        model: root.typingState === DrillSession.State.empty ? 1 : 0

        delegate: LexoEmptyState {
            readonly property string groupName: root.viewModel.session.selectedGroup.name || LexoTexts.text("practice.drill.thisLibrary")
            readonly property bool allMastered: root.viewModel.itemCount > 0

            objectName: "practiceTypingEmpty"
            width: root.width - itemsColumn.width
            height: root.height
            fill: true
            symbol: allMastered ? "checkmark" : "keyboard"
            title: LexoTexts.format(allMastered ? "practice.drill.allMasteredTitle" : "practice.drill.noItemsTitle", [groupName])
            supporting: LexoTexts.text(allMastered ? "practice.drill.allMasteredSupporting" : "practice.drill.noItemsSupporting")
            cta: ({ label: LexoTexts.text("practice.drill.chooseOtherGroup"), variant: "ghost" })
            onCtaTriggered: root.viewModel.session.leave()
        }
    }

    Repeater {
        id: typingPanels

        visible: false
        model: root.shown && root.typingState === DrillSession.State.running ? 1 : 0

        delegate: TypingPanel {
            width: root.width - itemsColumn.width
            height: root.height
            viewModel: root.viewModel
            preferences: root.preferences
            detailPeek: root.detailPeek
            islandPinned: root.islandPinned
            hasAppeared: root.hasAppeared
            onPeekRequested: value => root.peekRequested(value)
            onPinRequested: value => root.pinRequested(value)
        }
    }

    // The list: a click on an item's text starts typing from it (or restores a mastered one), its ring
    // marks it mastered (its arrow restores it); after either the keys go back to the panel.
    DrillItemsColumn {
        id: itemsColumn

        // A row of the list holds the keyboard focus.
        readonly property bool listFocused: itemsPanel.activeFocus

        // Gives the keyboard to the rows (the item being typed, else the first); false while the list
        // is hidden or holds no item.
        function focusList(): bool {
            return itemsColumn.shown && itemsPanel.focusRows();
        }

        objectName: "practiceItemsColumn"
        anchors.right: parent.right
        height: parent.height
        shown: root.preferences.showItemsList && (root.typingState === DrillSession.State.running
            || root.typingState === DrillSession.State.empty && root.viewModel.itemCount > 0)
        hasAppeared: root.hasAppeared

        PracticeItemsPanel {
            id: itemsPanel

            objectName: "practiceItemsPanel"
            anchors.fill: parent
            itemList: root.viewModel.itemList
            currentItemID: root.viewModel.currentItemID ?? ""
            mastered: root.viewModel.masteredCount
            total: root.viewModel.itemCount
            delegate: PracticeItemRow {
                id: row

                width: ListView.view ? ListView.view.width : 0
                progress: Math.min(1, (row.score ?? 0) / 50)
                textHelp: LexoTexts.text("practice.list.startTyping")
                toggleHelp: root.viewModel.itemList.speedHelp(row.archived, row.score, row.proficient)
                onTextClicked: {
                    if (row.archived)
                        root.viewModel.setArchived(row.itemId, false);
                    else
                        root.viewModel.startFromItem(row.itemId);
                    root.focusTyping();
                }
                onToggleClicked: {
                    root.viewModel.setArchived(row.itemId, !row.archived);
                    root.focusTyping();
                }
            }
        }
    }
}
