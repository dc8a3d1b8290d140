pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.WordDetail

// The sections of a word detail, one per row of `rows` (DetailSections::rows), each under its label
// and drawn by its renderer: text or an example with its play button, bullets, chips, phrase chips
// with their frequency, learner traps with the wrong and the right form. `speak` carries the text of
// a play button. Draws nothing (and takes no space) without rows. New rows (another word, a field
// streamed in) change the sections in place: a section stays while its key does, and its bullets,
// chips and traps stay while their number does.
Column {
    id: root

    readonly property real bulletGap: 6
    readonly property real lineGap: 2
    required property var rows

    // The fixed measures of the detail card: the gap between chips and between their rows, a chip's
    // padding, the wrong/right marks of a trap and the indent of its note.
    readonly property real sectionGap: 10
    readonly property real chipGap: 6
    readonly property real chipHorizontalPadding: 10
    readonly property real chipVerticalPadding: 5
    readonly property real trapMarkSize: 10
    readonly property real trapNoteIndent: 10
    // What a chip or trap delegate reads in the moment its section has fewer entries than before,
    // before the repeater lets it go.
    readonly property var noChip: ({ phrase: "", frequency: "" })
    readonly property var noTrap: ({ trap: "", correct: "", note: "" })

    signal speak(string text)

    visible: root.rows.length > 0
    spacing: root.sectionGap

    DetailSectionListModel {
        id: sections

        rows: root.rows
    }

    Repeater {
        model: sections

        delegate: Column {
            id: section

            // A DetailSections row.
            required property var row
            readonly property int render: section.row.render
            readonly property bool hasHeader: section.render === DetailSections.Render.text || section.render === DetailSections.Render.example

            objectName: "detailSection_" + section.row.key
            width: root.width
            spacing: section.render === DetailSections.Render.traps ? 6 : 2

            // Text and example sections: the caption with an optional play button at the trailing edge.
            Item {
                visible: section.hasHeader
                width: section.width
                height: Math.max(headerLabel.implicitHeight, play.visible ? play.implicitHeight : 0)

                DetailSectionLabel {
                    id: headerLabel

                    anchors.verticalCenter: parent.verticalCenter
                    text: section.row.label
                }

                LexoPressable {
                    id: play

                    objectName: "detailPlay_" + section.row.key
                    visible: section.row.playable
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: LexoTexts.format("wordDetail.playField", [section.row.label])
                    toolTip: LexoTexts.format("wordDetail.playField", [section.row.label])
                    onClicked: root.speak(section.row.text)

                    LexoSymbol {
                        symbol: "speaker.wave.2"
                        size: 14
                        color: LexoColor.primary
                    }
                }
            }

            DetailSectionLabel {
                visible: !section.hasHeader
                text: section.row.label
            }

            DetailText {
                objectName: "detailText_" + section.row.key
                visible: section.hasHeader
                width: section.width
                text: section.row.text
            }

            DetailText {
                objectName: "detailTranslation_" + section.row.key
                visible: section.render === DetailSections.Render.example && section.row.translation.length > 0
                width: section.width
                textStyle: LexoTextStyle.caption
                color: LexoColor.onSurfaceVariant
                text: section.row.translation
            }

            Column {
                visible: section.render === DetailSections.Render.bullets
                width: section.width
                spacing: LexoSpacing.xxs

                Repeater {
                    model: section.render === DetailSections.Render.bullets ? section.row.items.length : 0

                    delegate: Row {
                        id: bulletRow

                        required property int index

                        width: section.width
                        spacing: root.bulletGap

                        LexoText {
                            id: bulletGlyph

                            text: "•"
                            color: LexoColor.mutedText
                        }

                        DetailText {
                            objectName: "detailBullet"
                            width: bulletRow.width - bulletGlyph.width - bulletRow.spacing
                            text: section.row.items[bulletRow.index] ?? ""
                        }
                    }
                }
            }

            LexoFlowLayout {
                objectName: "detailChips_" + section.row.key
                visible: section.render === DetailSections.Render.chips || section.render === DetailSections.Render.phraseChips
                width: section.width
                spacing: root.chipGap
                lineSpacing: root.chipGap

                Repeater {
                    model: section.render === DetailSections.Render.chips || section.render === DetailSections.Render.phraseChips ? section.row.chips.length : 0

                    delegate: Rectangle {
                        id: chip

                        required property int index
                        // {phrase, frequency}
                        readonly property var entry: section.row.chips[chip.index] ?? root.noChip

                        objectName: "detailChip"
                        implicitWidth: chipRow.implicitWidth + 2 * root.chipHorizontalPadding
                        implicitHeight: chipRow.implicitHeight + 2 * root.chipVerticalPadding
                        radius: chip.implicitHeight / 2
                        color: LexoColor.surfaceContainerLowest
                        border.width: 1
                        border.color: LexoColor.subtleFill

                        Row {
                            id: chipRow

                            x: root.chipHorizontalPadding
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: LexoSpacing.xxs

                            LexoText {
                                objectName: "detailChipPhrase"
                                anchors.verticalCenter: parent.verticalCenter
                                textStyle: LexoTextStyle.label
                                color: LexoColor.onSurface
                                text: chip.entry.phrase
                            }

                            LexoText {
                                objectName: "detailChipFrequency"
                                visible: chip.entry.frequency.length > 0
                                anchors.verticalCenter: parent.verticalCenter
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.mutedText
                                text: chip.entry.frequency
                            }
                        }
                    }
                }
            }

            Repeater {
                model: section.render === DetailSections.Render.traps ? section.row.traps.length : 0

                delegate: Column {
                    id: trapEntry

                    required property int index
                    // {trap, correct, note}
                    readonly property var entry: section.row.traps[trapEntry.index] ?? root.noTrap
                    readonly property bool hasCorrect: trapEntry.entry.correct.length > 0

                    objectName: "detailTrap"
                    width: section.width
                    spacing: root.lineGap

                    DetailText {
                        objectName: "detailTrapPlain"
                        visible: !trapEntry.hasCorrect
                        width: trapEntry.width
                        text: trapEntry.entry.trap
                    }

                    Row {
                        visible: trapEntry.hasCorrect
                        width: trapEntry.width
                        spacing: LexoSpacing.xxs

                        LexoSymbol {
                            y: LexoSpacing.xxs
                            symbol: "xmark"
                            size: root.trapMarkSize
                            color: LexoColor.error
                        }

                        DetailText {
                            objectName: "detailTrapWrong"
                            width: trapEntry.width - root.trapMarkSize - LexoSpacing.xxs
                            color: LexoColor.error
                            font.strikeout: true
                            text: trapEntry.entry.trap
                        }
                    }

                    Row {
                        visible: trapEntry.hasCorrect
                        width: trapEntry.width
                        spacing: LexoSpacing.xxs

                        LexoSymbol {
                            y: LexoSpacing.xxs
                            symbol: "checkmark"
                            size: root.trapMarkSize
                            color: LexoColor.success
                        }

                        DetailText {
                            objectName: "detailTrapCorrect"
                            width: trapEntry.width - root.trapMarkSize - LexoSpacing.xxs
                            color: LexoColor.success
                            text: trapEntry.entry.correct
                        }
                    }

                    DetailText {
                        objectName: "detailTrapNote"
                        visible: trapEntry.entry.note.length > 0
                        x: root.trapNoteIndent
                        width: trapEntry.width - root.trapNoteIndent
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.onSurfaceVariant
                        text: trapEntry.entry.note
                    }
                }
            }
        }
    }
}
