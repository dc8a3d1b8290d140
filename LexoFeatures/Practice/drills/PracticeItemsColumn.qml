pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// The typing drill's item list column at the screen's trailing edge: the list, 296 wide, with 12
// above, below and after it. It slides in from the trailing edge with a fade as it shows and slides
// back out as it hides (once the screen has appeared, and not under reduced motion). A click on an
// item's text starts typing from it (or restores a mastered one), its ring marks it mastered (its
// arrow restores it); after either the keys go back to the panel (`interacted`). The keyboard reaches
// the rows through `focusList`.
FocusScope {
    id: root

    required property PracticeViewModel viewModel
    property bool shown: false
    property bool hasAppeared: false
    readonly property real panelWidth: 296
    // A row of the list holds the keyboard focus.
    readonly property bool listFocused: panel.activeFocus

    signal interacted

    // Gives the keyboard to the rows (the item being typed, else the first); false while the list is
    // hidden or holds no item.
    function focusList(): bool {
        return root.shown && panel.focusRows();
    }

    objectName: "practiceItemsColumn"
    width: root.shown ? root.panelWidth + LexoSpacing.sm : 0
    visible: root.shown || slide.running
    clip: true

    Behavior on width {
        enabled: root.hasAppeared && LexoMotion.standard !== null
        PracticeStandardAnimation {
            id: slide
        }
    }

    PracticeItemsPanel {
        id: panel

        objectName: "practiceItemsPanel"
        y: LexoSpacing.sm
        width: root.panelWidth
        height: Math.max(0, root.height - 2 * LexoSpacing.sm)
        opacity: root.shown ? 1 : 0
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
                root.interacted();
            }
            onToggleClicked: {
                root.viewModel.setArchived(row.itemId, !row.archived);
                root.interacted();
            }
        }

        Behavior on opacity {
            enabled: root.hasAppeared && LexoMotion.standard !== null
            PracticeStandardAnimation {}
        }
    }
}
