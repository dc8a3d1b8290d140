pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Lexo.DesignSystem

// A single choice as a wrapping row of outlined chips. `options` are { value, label, help }; the chip
// whose value equals `selection` is lit (none when no value matches). Choosing a chip emits
// `selected(value)`, also for the chip already selected; the caller stores it. An optional
// `trailing` { label, systemImage, help } adds a dashed action chip at the end, which emits
// `trailingTriggered`. Nothing here animates.
LexoFlowLayout {
    id: root

    // Between chips and between lines.
    readonly property real chipGap: 6
    // Above and below a chip's label.
    readonly property real chipPaddingY: 6
    // The action chip's dashed outline: a hairline drawn inside the capsule's edge, in dashes and
    // gaps of these lengths, at this share of the primary colour.
    readonly property real dashStroke: LexoState.borderWidth
    readonly property real dashInset: root.dashStroke / 2
    readonly property real dashLength: 3
    readonly property real dashGap: 2
    readonly property real dashOpacity: 0.45

    required property var options
    property var selection
    property var trailing: null

    signal selected(var value)
    signal trailingTriggered

    spacing: root.chipGap
    lineSpacing: root.chipGap
    width: root.parent ? root.parent.width : root.implicitWidth

    Repeater {
        model: root.options

        delegate: LexoPressable {
            id: chip

            required property var modelData
            required property int index
            readonly property bool isSelected: chip.modelData.value === root.selection
            readonly property string help: chip.modelData.help ?? ""

            objectName: "chip" + chip.index
            implicitWidth: chipLabel.implicitWidth + 2 * LexoSpacing.sm
            implicitHeight: chipLabel.implicitHeight + 2 * root.chipPaddingY
            focusRadius: chip.height / 2
            Accessible.name: chip.modelData.label
            Accessible.checkable: true
            Accessible.checked: chip.isSelected
            onClicked: root.selected(chip.modelData.value)
            toolTip: chip.help
            toolTipDelay: 0

            Rectangle {
                objectName: "chipCapsule"
                anchors.fill: parent
                radius: height / 2
                color: chip.isSelected ? Qt.alpha(LexoColor.primary, LexoState.selectedOpacity) : "transparent"
                border.width: chip.isSelected ? LexoState.focusBorderWidth : LexoState.borderWidth
                border.color: chip.isSelected ? LexoColor.primary : LexoColor.outlineVariant
            }

            LexoText {
                id: chipLabel

                objectName: "chipLabel"
                x: LexoSpacing.sm
                y: root.chipPaddingY
                text: chip.modelData.label
                textStyle: LexoTextStyle.caption
                font.weight: chip.isSelected ? Font.DemiBold : Font.Normal
                color: chip.isSelected ? LexoColor.onAccentContainer : LexoColor.onSurfaceVariant
            }
        }
    }

    LexoPressable {
        id: trailingChip

        readonly property string help: root.trailing ? (root.trailing.help ?? "") : ""
        readonly property string systemImage: root.trailing ? (root.trailing.systemImage ?? "") : ""
        readonly property real r: (trailingChip.height - root.dashStroke) / 2
        readonly property real dashLeft: root.dashInset + trailingChip.r
        readonly property real dashRight: trailingChip.width - root.dashInset - trailingChip.r
        readonly property real dashBottom: trailingChip.height - root.dashInset

        objectName: "trailingChip"
        visible: root.trailing !== null && root.trailing !== undefined
        implicitWidth: trailingRow.implicitWidth + 2 * LexoSpacing.sm
        implicitHeight: trailingRow.implicitHeight + 2 * root.chipPaddingY
        focusRadius: trailingChip.height / 2
        Accessible.name: root.trailing ? root.trailing.label : ""
        onClicked: root.trailingTriggered()
        toolTip: trailingChip.help
        toolTipDelay: 0

        // The dashed capsule, stroked inside its edge; Shapes draws on every scene graph backend.
        Shape {
            objectName: "trailingDash"
            anchors.fill: parent

            ShapePath {
                strokeColor: Qt.alpha(LexoColor.primary, root.dashOpacity)
                strokeWidth: root.dashStroke
                strokeStyle: ShapePath.DashLine
                dashPattern: [root.dashLength, root.dashGap]
                dashOffset: 0
                capStyle: ShapePath.FlatCap
                joinStyle: ShapePath.MiterJoin
                miterLimit: 10
                fillColor: "transparent"
                startX: trailingChip.dashLeft
                startY: root.dashInset

                PathLine {
                    x: trailingChip.dashRight
                    y: root.dashInset
                }
                PathArc {
                    x: trailingChip.dashRight
                    y: trailingChip.dashBottom
                    radiusX: trailingChip.r
                    radiusY: trailingChip.r
                }
                PathLine {
                    x: trailingChip.dashLeft
                    y: trailingChip.dashBottom
                }
                PathArc {
                    x: trailingChip.dashLeft
                    y: root.dashInset
                    radiusX: trailingChip.r
                    radiusY: trailingChip.r
                }
            }
        }

        Row {
            id: trailingRow

            x: LexoSpacing.sm
            y: root.chipPaddingY
            spacing: LexoSpacing.xxs

            LexoSymbol {
                visible: trailingChip.systemImage.length > 0
                symbol: trailingChip.systemImage
                textSize: LexoTextStyle.caption.size
                color: LexoColor.primary
                anchors.verticalCenter: parent.verticalCenter
            }

            LexoText {
                objectName: "trailingLabel"
                text: root.trailing ? root.trailing.label : ""
                textStyle: LexoTextStyle.caption
                color: LexoColor.primary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
