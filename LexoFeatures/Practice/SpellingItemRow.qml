pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Practice

// One row of the spelling items panel: the "已掌握" caption, the divider under the mastered items, or
// an item: its text (start spelling from it, or restore a mastered one) and its ring of clean days
// (mark it mastered) or restore arrow. Only the current, active item is highlighted.
Item {
    id: root

    required property SpellingViewModel viewModel
    required property string kind
    required property string itemId
    required property string target
    required property bool archived
    required property bool current
    required property int cleanDays
    required property bool proficient
    readonly property bool hovered: hover.hovered

    signal interact

    implicitHeight: root.kind === "header" ? caption.implicitHeight + 2 * LexoSpacing.xs
        : root.kind === "divider" ? 1 + 2 * LexoSpacing.xxs
        : Math.max(label.implicitHeight, 20) + 2 * LexoSpacing.xs
    height: implicitHeight

    HoverHandler {
        id: hover

        enabled: root.kind === "item"
    }

    LexoText {
        id: caption

        objectName: "spellingMasteredHeader"
        visible: root.kind === "header"
        x: LexoSpacing.sm
        y: LexoSpacing.xs
        text: LexoTexts.text("practice.list.mastered")
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }

    Rectangle {
        objectName: "spellingMasteredDivider"
        visible: root.kind === "divider"
        x: LexoSpacing.sm
        y: LexoSpacing.xxs
        width: root.width - 2 * LexoSpacing.sm
        height: 1
        color: LexoColor.divider
    }

    Item {
        objectName: "spellingItemRow"
        visible: root.kind === "item"
        x: LexoSpacing.xs
        width: root.width - 2 * LexoSpacing.xs
        height: root.height

        Rectangle {
            objectName: "spellingItemHighlight"
            anchors.fill: parent
            radius: height / 2
            visible: root.current && !root.archived
            color: Qt.alpha(LexoColor.primary, 0.16)
        }

        LexoPressable {
            id: textButton

            objectName: "spellingItemText"
            x: LexoSpacing.sm
            width: parent.width - 2 * LexoSpacing.sm - LexoSpacing.xs - toggle.width
            height: parent.height
            focusRadius: LexoRadius.sm
            Accessible.name: root.target
            ToolTip.visible: textButton.hovered
            ToolTip.delay: 500
            ToolTip.text: root.archived ? "恢复（重新加入练习）" : "从这个词开始拼"
            onClicked: {
                if (root.archived)
                    root.viewModel.toggleArchived(root.itemId);
                else
                    root.viewModel.jumpTo(root.itemId);
                root.interact();
            }

            LexoText {
                id: label

                objectName: "spellingItemLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: textButton.width
                text: root.target
                textStyle: LexoTextStyle.label
                elide: Text.ElideRight
                maximumLineCount: 1
                font.strikeout: root.archived
                color: root.archived ? Qt.alpha(LexoColor.onSurfaceVariant, 0.5)
                    : root.current ? LexoColor.primary : LexoColor.onSurface
            }
        }

        LexoPressable {
            id: toggle

            objectName: "spellingItemToggle"
            anchors.right: parent.right
            anchors.rightMargin: LexoSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            focusRadius: 10
            Accessible.name: root.archived ? "恢复：重新加入练习" : "标记已掌握，不再练习"
            ToolTip.visible: toggle.hovered
            ToolTip.delay: 500
            ToolTip.text: root.viewModel.itemList.toggleHelp(root.archived, root.cleanDays, root.proficient,
                root.viewModel.layoutShowsTarget)
            onClicked: {
                root.viewModel.toggleArchived(root.itemId);
                root.interact();
            }

            LexoSymbol {
                objectName: "spellingItemRestore"
                visible: root.archived
                anchors.centerIn: parent
                symbol: "arrow.counterclockwise"
                size: 16
                color: LexoColor.primary
            }

            ProficiencyRing {
                objectName: "spellingItemRing"
                visible: !root.archived
                anchors.centerIn: parent
                progress: Math.max(0, Math.min(1, root.cleanDays / 3))
                proficient: root.proficient
                showCheck: root.hovered
            }
        }
    }
}
