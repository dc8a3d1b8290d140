pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A card's bottom row: its tag chips or, without chips, the frequency badge (with an explanation
// popover when it has both texts) and the scenario tag; at the trailing end the expand chevron.
// A click anywhere on the row (its 16 top padding included) that no chip or badge takes toggles;
// from the keyboard the row itself takes the focus and Space, Return or Enter toggle.
Item {
    id: root

    // A list of {label, tone}.
    property var tagChips: []
    // Strings, or undefined when absent.
    property var frequencyLabel: undefined
    property var scenario: undefined
    property var freqInfoTitle: undefined
    property var freqInfoBody: undefined
    property bool isExpanded: false
    // Whether the card offers toggling (a chevron and a row that takes clicks) and tag explanations
    // (chips that are buttons).
    property bool toggleable: false
    property bool tagChipsTappable: false

    readonly property bool hasChips: root.tagChips !== undefined && root.tagChips !== null && root.tagChips.length > 0
    readonly property bool showsBadge: !root.hasChips && typeof root.frequencyLabel === "string"
    readonly property bool showsScenario: !root.hasChips && typeof root.scenario === "string"
    readonly property bool hasFreqInfo: typeof root.freqInfoTitle === "string" && typeof root.freqInfoBody === "string"
    // The row's line: as tall as its tallest chip or the chevron, each centred on it.
    readonly property real lineHeight: Math.max(row.implicitHeight, root.toggleable ? chevron.height : 0)
    // The focus ring, made when the row first takes the focus.
    property Rectangle focusRing: null

    signal toggle
    signal tagChipTap

    implicitHeight: root.lineHeight + LexoSpacing.md
    implicitWidth: row.implicitWidth + (root.toggleable ? row.spacing + chevron.width : 0)
    activeFocusOnTab: root.toggleable
    Accessible.role: Accessible.Button
    Accessible.name: root.isExpanded ? LexoTexts.text("common.collapse") : LexoTexts.text("common.expand")
    Accessible.onPressAction: {
        if (root.toggleable)
            root.toggle();
    }
    Keys.onSpacePressed: event => root.keyToggle(event)
    Keys.onReturnPressed: event => root.keyToggle(event)
    Keys.onEnterPressed: event => root.keyToggle(event)
    onActiveFocusChanged: {
        if (root.activeFocus && root.focusRing === null)
            root.focusRing = focusRingComponent.createObject(root) as Rectangle;
    }

    function keyToggle(event: KeyEvent) {
        if (!root.toggleable || event.isAutoRepeat)
            return;
        event.accepted = true;
        root.toggle();
    }

    MouseArea {
        objectName: "toggleArea"
        anchors.fill: parent
        enabled: root.toggleable
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggle()
    }

    Component {
        id: focusRingComponent

        Rectangle {
            objectName: "rowFocusRing"
            x: -LexoSpacing.xxs
            y: LexoSpacing.md - LexoSpacing.xxs
            width: root.width + 2 * LexoSpacing.xxs
            height: root.lineHeight + 2 * LexoSpacing.xxs
            visible: root.activeFocus
            radius: LexoRadius.xs
            color: "transparent"
            border.width: LexoState.focusBorderWidth
            border.color: LexoColor.primary
        }
    }

    // The chips, or the badge and the scenario, from the leading end; hidden ones take no place.
    // Each sits on whole pixels, its size rounded up.
    Row {
        id: row

        y: LexoSpacing.md
        spacing: 6

        Repeater {
            model: root.hasChips ? root.tagChips : []

            delegate: LexoPressable {
                id: chip

                required property var modelData
                required property int index

                objectName: "tagChip" + chip.index
                y: Math.round((root.lineHeight - chip.height) / 2)
                width: Math.ceil(chip.implicitWidth)
                height: Math.ceil(chip.implicitHeight)
                enabled: root.tagChipsTappable
                implicitWidth: chipTag.width
                implicitHeight: chipTag.height
                focusRadius: chipTag.radius
                Accessible.name: chipTag.label
                toolTip: root.tagChipsTappable ? LexoTexts.text("common.tagHelpTip") : ""
                onClicked: root.tagChipTap()

                LexoTag {
                    id: chipTag

                    label: String(chip.modelData.label)
                    tone: String(chip.modelData.tone)
                }
            }
        }

        // The badge and the scenario are made when first shown and kept: most cards show chips.
        Repeater {
            id: badgeMaker

            property bool made: false

            model: root.showsBadge || badgeMaker.made ? 1 : 0
            onItemAdded: badgeMaker.made = true

            delegate: LexoPressable {
                id: badge

                property LexoPopover popover: null

                objectName: "frequencyBadge"
                y: Math.round((root.lineHeight - badge.height) / 2)
                width: Math.ceil(badge.implicitWidth)
                height: Math.ceil(badge.implicitHeight)
                visible: root.showsBadge
                enabled: root.hasFreqInfo
                implicitWidth: badgeTag.width
                implicitHeight: badgeTag.height
                focusRadius: badgeTag.radius
                Accessible.name: badgeTag.label
                toolTip: root.hasFreqInfo && (badge.popover === null || !badge.popover.opened) ? root.freqInfoTitle : ""
                onClicked: {
                    if (badge.popover === null)
                        badge.popover = popoverComponent.createObject(badge) as LexoPopover;
                    badge.popover.open();
                }

                LexoTag {
                    id: badgeTag

                    label: typeof root.frequencyLabel === "string" ? root.frequencyLabel : ""
                    tone: "neutral"
                }

                // The explanation, made when the badge is first pressed.
                Component {
                    id: popoverComponent

                    LexoPopover {
                        objectName: "frequencyPopover"
                        anchorItem: badge
                        width: 300
                        padding: LexoSpacing.md

                        contentItem: Column {
                            spacing: LexoSpacing.xs

                            LexoText {
                                objectName: "frequencyTitle"
                                width: parent.width
                                text: root.hasFreqInfo ? root.freqInfoTitle : ""
                                textStyle: LexoTextStyle.bodyStrong
                                color: LexoColor.onSurface
                                wrapMode: Text.Wrap
                            }

                            LexoText {
                                objectName: "frequencyBody"
                                width: parent.width
                                text: root.hasFreqInfo ? root.freqInfoBody : ""
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.onSurfaceVariant
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }

        Repeater {
            id: scenarioMaker

            property bool made: false

            model: root.showsScenario || scenarioMaker.made ? 1 : 0
            onItemAdded: scenarioMaker.made = true

            delegate: LexoTag {
                id: scenarioTag

                objectName: "scenarioTag"
                y: Math.round((root.lineHeight - scenarioTag.height) / 2)
                width: Math.ceil(scenarioTag.implicitWidth)
                height: Math.ceil(scenarioTag.implicitHeight)
                visible: root.showsScenario
                label: typeof root.scenario === "string" ? root.scenario : ""
                tone: "accent"
            }
        }
    }

    LexoSymbol {
        id: chevron

        objectName: "chevron"
        x: Math.round(root.width - chevron.width)
        y: LexoSpacing.md + Math.round((root.lineHeight - chevron.height) / 2)
        visible: root.toggleable
        symbol: "chevron.down"
        size: 16
        color: LexoColor.mutedText
        rotation: root.isExpanded ? 180 : 0
    }
}
