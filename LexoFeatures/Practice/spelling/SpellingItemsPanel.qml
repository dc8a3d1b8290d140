pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// The spelling drill's items panel: the drills' item list over the spelling model, each item's ring
// filled by its clean days. Every row action ends with `interact`, on which the screen gives the
// answer field the focus back.
PracticeItemsPanel {
    id: root

    required property SpellingViewModel viewModel

    signal interact

    namePrefix: "spelling"
    itemList: root.viewModel.itemList
    currentItemID: root.viewModel.currentItemID
    mastered: root.viewModel.archivedCount
    total: root.viewModel.totalCount
    delegate: PracticeItemRow {
        id: row

        width: ListView.view ? ListView.view.width : 0
        namePrefix: "spelling"
        // Three clean days make an item proficient.
        progress: Math.min(1, (row.score ?? 0) / 3)
        textHelp: LexoTexts.text("practice.list.startSpelling")
        toggleHelp: root.viewModel.itemList.toggleHelp(row.archived, row.score ?? 0, row.proficient,
            root.viewModel.layoutShowsTarget)
        onTextClicked: {
            if (row.archived)
                root.viewModel.toggleArchived(row.itemId);
            else
                root.viewModel.jumpTo(row.itemId);
            root.interact();
        }
        onToggleClicked: {
            root.viewModel.toggleArchived(row.itemId);
            root.interact();
        }
    }
}
