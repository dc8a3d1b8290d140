pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// The Chinese senses under a headword. A word lists its senses (numbered ① to ⑤ when there are
// several), three of them while collapsed with a chip counting the rest; a phrase joins them with
// " ／ "; a sentence shows its translation. Unusable senses fall back to `fallbackTranslation`.
Column {
    id: root

    // A list of {translation, partOfSpeech}.
    property var meanings: []
    // "word", "phrase" or "sentence".
    property string contentType: "word"
    property string fallbackTranslation: ""
    property var fallbackPartOfSpeech: undefined
    property bool expanded: false
    // Whether the chip is a button that emits showMore.
    property bool canShowMore: false

    // The numbered sense's mark ("①"), a step above the sense's text.
    readonly property real senseMarkSize: 15

    signal showMore

    spacing: 2

    CardGlossFormat {
        id: format

        meanings: root.meanings
        contentType: root.contentType
        fallbackTranslation: root.fallbackTranslation
        fallbackPartOfSpeech: root.fallbackPartOfSpeech
        expanded: root.expanded
    }

    // Made only for a gloss drawn as one line.
    Repeater {
        model: format.plain ? 1 : 0

        delegate: TextEdit {
            objectName: "glossPlain"
            width: root.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            text: format.plainText
            wrapMode: TextEdit.Wrap
            color: LexoColor.onSurface
            topPadding: -LexoTextStyle.body.overhang
            font.pixelSize: LexoTextStyle.body.size
            font.weight: LexoTextStyle.body.weight
        }
    }

    Repeater {
        objectName: "senseRepeater"
        model: format.plain ? [] : format.rows

        delegate: Item {
            id: line

            required property var modelData
            required property int index

            objectName: "senseLine" + line.index
            width: root.width
            implicitHeight: Math.max(translation.y + translation.implicitHeight, mark.y + mark.implicitHeight)
            height: line.implicitHeight

            Text {
                id: mark

                objectName: "senseMark"
                anchors.baseline: translation.baseline
                visible: line.modelData.mark.length > 0
                width: mark.visible ? mark.implicitWidth : 0
                text: line.modelData.mark
                textFormat: Text.PlainText
                color: LexoColor.mutedText
                font.pixelSize: root.senseMarkSize
                font.weight: Font.Medium
            }

            Text {
                id: partOfSpeech

                objectName: "sensePartOfSpeech"
                x: mark.width
                anchors.baseline: translation.baseline
                visible: line.modelData.partOfSpeech.length > 0
                width: partOfSpeech.visible ? partOfSpeech.implicitWidth : 0
                text: line.modelData.partOfSpeech
                textFormat: Text.PlainText
                color: LexoColor.onSurfaceVariant
                font.pixelSize: LexoTextStyle.label.size
                font.weight: LexoTextStyle.label.weight
                font.italic: true
            }

            TextEdit {
                id: translation

                objectName: "senseTranslation"
                x: mark.width + partOfSpeech.width
                y: Math.max(0, mark.baselineOffset - translation.baselineOffset)
                width: line.width - translation.x
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: line.modelData.translation
                wrapMode: TextEdit.Wrap
                color: LexoColor.onSurface
                topPadding: -LexoTextStyle.body.overhang
                font.pixelSize: LexoTextStyle.body.size
                font.weight: LexoTextStyle.body.weight
            }
        }
    }

    Item {
        id: showMoreHolder

        objectName: "showMoreChip"
        visible: format.hiddenCount > 0
        width: chip.width
        height: chip.height + 1

        LexoPressable {
            id: chip

            objectName: "showMoreButton"
            y: 1
            enabled: root.canShowMore
            implicitWidth: tag.width
            implicitHeight: tag.height
            focusRadius: tag.radius
            Accessible.name: LexoTexts.text("common.showMoreMeanings")
            toolTip: root.canShowMore ? LexoTexts.text("common.showMoreMeanings") : ""
            onClicked: {
                const next = chip.activeFocus ? chip.nextItemInFocusChain(true) : null;
                root.showMore();
                // Expanded, the chip goes away: keep the keyboard where the next Tab would go.
                if (next && !showMoreHolder.visible)
                    next.forceActiveFocus(Qt.TabFocusReason);
            }

            LexoTag {
                id: tag

                objectName: "showMoreTag"
                label: format.showMoreLabel
                tone: "neutral"
                trailingIcon: root.canShowMore ? "chevron.down" : ""
            }
        }
    }
}
