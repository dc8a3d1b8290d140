pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Practice

// The spelling drill's status in the island: a ring of the round's share spelled right and how many
// items are left this round; the tooltip tells the round, the count and what is left. Without items
// the ring stays bare and says nothing of a round: the screen says the group has none.
Row {
    id: root

    // Items in practice (not mastered), those spelled right this round, all items, rounds done.
    required property int active
    required property int correct
    required property int total
    required property int roundsCompleted

    readonly property int remaining: Math.max(0, root.active - root.correct)
    readonly property real progress: root.total === 0 ? 0 : root.active < 1 ? 1 : Math.min(1, root.correct / root.active)
    readonly property string longText: root.total === 0 ? LexoTexts.text("practice.island.spellingNoItems")
        : root.active > 0 ? LexoTexts.format("practice.island.spellingRound",
            [root.roundsCompleted + 1, root.correct, root.active, root.remaining])
        : LexoTexts.format("practice.island.spellingAllMastered", [root.total])

    spacing: LexoSpacing.xs
    Accessible.role: Accessible.StaticText
    Accessible.name: root.longText
    ToolTip.visible: hover.hovered
    ToolTip.delay: 500
    ToolTip.text: root.longText

    HoverHandler {
        id: hover
    }

    ProficiencyRing {
        objectName: "spellingProgressRing"
        anchors.verticalCenter: parent.verticalCenter
        progress: root.progress
    }
    LexoText {
        objectName: "spellingProgressText"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.total > 0
        text: root.active === 0 ? LexoTexts.text("practice.island.spellingDone")
            : LexoTexts.format("practice.island.spellingLeft", [root.remaining])
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }
}
