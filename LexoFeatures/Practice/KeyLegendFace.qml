pragma ComponentBehavior: Bound
import QtQuick

// The bilingual legend of a punctuation or digit key, laid out by its arrangement: two stacked lines
// (Chinese at the left, English at the right of each), a Chinese and an English column side by side
// (centred, leading or trailing), or the English column alone. Upper slots hold the shifted legends.
Item {
    id: root

    // {shiftCN, shiftEN, baseCN, baseEN}, absent ones undefined.
    required property var legend
    // "stacked", "pairCentered", "pairLeading", "pairTrailing" or "englishOnly".
    required property string arrangement
    required property real lineHeight
    required property real textSize
    required property real slotSpacing
    required property real pairSpacing
    required property real minGap
    required property color primaryColor
    required property color secondaryColor
    required property int baseWeight

    readonly property string shiftCN: root.legend.shiftCN ?? ""
    readonly property string shiftEN: root.legend.shiftEN ?? ""
    readonly property string baseCN: root.legend.baseCN ?? ""
    readonly property string baseEN: root.legend.baseEN ?? ""

    component LegendText: Text {
        property bool isBase: false

        textFormat: Text.PlainText
        maximumLineCount: 1
        height: root.lineHeight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Math.max(1, Math.round(root.textSize))
        font.weight: isBase ? root.baseWeight : Font.Normal
        color: isBase ? root.primaryColor : root.secondaryColor
    }

    // One stacked line: the Chinese text at the left edge and the English at the right, or the one
    // present centred.
    component StackedLine: Item {
        id: line

        required property string cn
        required property string en
        required property bool englishIsBase
        readonly property bool both: line.cn.length > 0 && line.en.length > 0

        width: root.width
        height: root.lineHeight

        LegendText {
            id: english

            anchors.right: parent.right
            width: line.both ? implicitWidth : parent.width
            horizontalAlignment: line.both ? Text.AlignRight : Text.AlignHCenter
            text: line.en
            isBase: line.englishIsBase
        }

        LegendText {
            width: line.both ? Math.max(0, parent.width - root.minGap - english.implicitWidth) : parent.width
            horizontalAlignment: line.both ? Text.AlignLeft : Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.max(1, Math.round(root.textSize / 2))
            text: line.cn
        }
    }

    // A column: the shifted legend over the unshifted one; an absent legend keeps a thin placeholder.
    component LegendColumn: Column {
        id: column

        required property string upper
        required property string lower
        required property bool lowerIsBase

        spacing: root.slotSpacing

        Repeater {
            // Only builds: its delegates lie in its parent, so the repeater itself stays out of the
            // scene graph, which the renderer walks on every frame.
            visible: false

            model: [column.upper, column.lower]

            delegate: Item {
                id: slot

                required property string modelData
                required property int index

                x: (column.width - width) / 2
                width: slot.modelData.length > 0 ? slotText.implicitWidth : 0.5
                height: root.lineHeight

                LegendText {
                    id: slotText

                    text: slot.modelData
                    isBase: slot.index === 1 && column.lowerIsBase
                }
            }
        }
    }

    Repeater {
        visible: false

        model: root.arrangement === "stacked" ? 1 : 0

        delegate: Column {
            anchors.verticalCenter: root.verticalCenter
            spacing: root.slotSpacing

            StackedLine {
                cn: root.shiftCN
                en: root.shiftEN
                englishIsBase: false
            }

            StackedLine {
                cn: root.baseCN
                en: root.baseEN
                englishIsBase: true
            }
        }
    }

    Repeater {
        visible: false

        model: root.arrangement === "stacked" ? 0 : 1

        delegate: Row {
            id: pair

            readonly property bool leading: root.arrangement === "pairLeading"
            readonly property bool trailing: root.arrangement === "pairTrailing"

            x: pair.leading ? 0 : pair.trailing ? root.width - pair.width : (root.width - pair.width) / 2
            anchors.verticalCenter: root.verticalCenter
            spacing: root.pairSpacing
            // Shrinks to fit, to half its size at most.
            scale: pair.width > 0 ? Math.max(0.5, Math.min(1, root.width / pair.width)) : 1
            transformOrigin: pair.leading ? Item.Left : pair.trailing ? Item.Right : Item.Center

            Repeater {
                visible: false

                model: root.arrangement === "englishOnly" ? ["en"] : pair.leading ? ["en", "cn"] : ["cn", "en"]

                delegate: LegendColumn {
                    id: legendColumn

                    required property string modelData

                    upper: legendColumn.modelData === "en" ? root.shiftEN : root.shiftCN
                    lower: legendColumn.modelData === "en" ? root.baseEN : root.baseCN
                    lowerIsBase: legendColumn.modelData === "en"
                    objectName: "legendColumn:" + legendColumn.modelData
                }
            }
        }
    }
}
