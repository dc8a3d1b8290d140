pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// One row of a drill's item list: the "已掌握" caption, the divider under the mastered items, or an
// item: its text (start from it, or restore a mastered one) and its proficiency ring (mark it
// mastered) or restore arrow. Only the current, active item is highlighted; hovering the row shows
// the ring's check. The drill says what the ring's share and the tooltips are. Inside the row the
// keyboard rests on the text (the default) or on the ring (`focusPart`), whichever the list asks for.
FocusScope {
    id: root

    required property int index
    required property int kind
    required property string itemId
    required property string target
    required property bool archived
    required property bool current
    // The drill's score of the item (a number, or undefined before any).
    required property var score
    required property bool proficient
    // The ring's share, 0 … 1.
    property real progress: 0
    // The text's tooltip while the item is in practice.
    property string textHelp
    property string toggleHelp
    // The first word of the parts' object names ("practice", "spelling").
    property string namePrefix: "practice"
    readonly property bool hovered: hover.hovered
    // The ring (or restore arrow) holds the row's keyboard focus, not the text.
    readonly property bool ringFocused: toggle.focus

    signal textClicked
    signal toggleClicked

    function focusPart(ring: bool) {
        if (ring)
            toggle.focus = true;
        else
            textButton.focus = true;
    }

    // Focus reached a row by Tab or a click: the list steps on from here.
    onActiveFocusChanged: {
        const view = root.ListView.view;
        if (root.activeFocus && view && view.currentIndex !== root.index)
            view.currentIndex = root.index;
    }

    implicitHeight: root.kind === MasteredSectionListModel.Kind.header ? caption.implicitHeight + 2 * LexoSpacing.xs
        : root.kind === MasteredSectionListModel.Kind.divider ? 1 + 2 * LexoSpacing.xxs
        : Math.max(label.implicitHeight, toggle.height) + 2 * LexoSpacing.xs
    height: implicitHeight

    HoverHandler {
        id: hover

        enabled: root.kind === MasteredSectionListModel.Kind.item
    }

    LexoText {
        id: caption

        objectName: root.namePrefix + "MasteredHeader"
        visible: root.kind === MasteredSectionListModel.Kind.header
        x: LexoSpacing.sm
        y: LexoSpacing.xs
        text: LexoTexts.text("practice.list.mastered")
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }

    Rectangle {
        objectName: root.namePrefix + "MasteredDivider"
        visible: root.kind === MasteredSectionListModel.Kind.divider
        x: LexoSpacing.sm
        y: LexoSpacing.xxs
        width: root.width - 2 * LexoSpacing.sm
        // No height, no node: a hidden rectangle would still be one the renderer walks.
        height: root.kind === MasteredSectionListModel.Kind.divider ? 1 : 0
        color: LexoColor.divider
    }

    Item {
        objectName: root.namePrefix + "ItemRow"
        visible: root.kind === MasteredSectionListModel.Kind.item
        x: LexoSpacing.xs
        width: root.width - 2 * LexoSpacing.xs
        height: root.height

        Rectangle {
            objectName: root.namePrefix + "ItemHighlight"
            anchors.fill: parent
            radius: height / 2
            visible: root.current && !root.archived
            // Clear while hidden, so that the rows not being typed hold no rectangle node.
            color: root.current && !root.archived ? Qt.alpha(LexoColor.primary, 0.16) : "transparent"
        }

        LexoPressable {
            id: textButton

            objectName: root.namePrefix + "ItemText"
            x: LexoSpacing.sm
            width: parent.width - 2 * LexoSpacing.sm - LexoSpacing.xs - toggle.width
            height: parent.height
            focus: true
            activeFocusOnTab: root.kind === MasteredSectionListModel.Kind.item
            focusRadius: LexoRadius.sm
            // The row's hover handler sees the pointer first: the parts of the rows it is not over
            // are then no hover targets on the frames the drill draws as the user types.
            hoverEnabled: root.hovered
            Accessible.name: root.target
            toolTip: root.archived ? LexoTexts.text("practice.list.restoreHelp") : root.textHelp
            onClicked: root.textClicked()

            LexoText {
                id: label

                objectName: root.namePrefix + "ItemLabel"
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

            objectName: root.namePrefix + "ItemToggle"
            anchors.right: parent.right
            anchors.rightMargin: LexoSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            activeFocusOnTab: root.kind === MasteredSectionListModel.Kind.item
            focusRadius: 10
            hoverEnabled: root.hovered
            Accessible.name: LexoTexts.text(root.archived ? "practice.list.restoreName" : "practice.list.markName")
            toolTip: root.toggleHelp
            onClicked: root.toggleClicked()

            LexoSymbol {
                objectName: root.namePrefix + "ItemRestore"
                visible: root.archived
                anchors.centerIn: parent
                // No picture while hidden: the rows in practice hold no image node for it.
                symbol: root.archived ? "arrow.counterclockwise" : ""
                size: 16
                color: LexoColor.primary
            }

            ProficiencyRing {
                objectName: root.namePrefix + "ItemRing"
                visible: !root.archived
                anchors.centerIn: parent
                progress: root.progress
                proficient: root.proficient
                showCheck: root.hovered
            }
        }
    }
}
