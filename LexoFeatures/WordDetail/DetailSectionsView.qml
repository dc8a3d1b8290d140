pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.WordDetail

// The sections of a word detail, one per row of `rows` (DetailSections::rows), each under its label
// and drawn by its renderer: text or an example with its play button, bullets, chips, phrase chips
// with their frequency, learner traps with the wrong and the right form. `speak` carries the text of
// a play button. Draws nothing (and takes no space) without rows.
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

    signal speak(string text)

    visible: root.rows.length > 0
    spacing: root.sectionGap

    Repeater {
        model: root.rows

        delegate: Column {
            id: section

            required property var modelData
            readonly property int render: section.modelData.render
            readonly property bool hasHeader: section.render === DetailSections.Render.text || section.render === DetailSections.Render.example

            objectName: "detailSection_" + section.modelData.key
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
                    text: section.modelData.label
                }

                LexoPressable {
                    id: play

                    objectName: "detailPlay_" + section.modelData.key
                    visible: section.modelData.playable
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: LexoTexts.format("wordDetail.playField", [section.modelData.label])
                    toolTip: LexoTexts.format("wordDetail.playField", [section.modelData.label])
                    onClicked: root.speak(section.modelData.text)

                    LexoSymbol {
                        symbol: "speaker.wave.2"
                        size: 14
                        color: LexoColor.primary
                    }
                }
            }

            DetailSectionLabel {
                visible: !section.hasHeader
                text: section.modelData.label
            }

            DetailText {
                objectName: "detailText_" + section.modelData.key
                visible: section.hasHeader
                width: section.width
                text: section.modelData.text
            }

            DetailText {
                objectName: "detailTranslation_" + section.modelData.key
                visible: section.render === DetailSections.Render.example && section.modelData.translation.length > 0
                width: section.width
                textStyle: LexoTextStyle.caption
                color: LexoColor.onSurfaceVariant
                text: section.modelData.translation
            }

            Column {
                visible: section.render === DetailSections.Render.bullets
                width: section.width
                spacing: LexoSpacing.xxs

                Repeater {
                    model: section.render === DetailSections.Render.bullets ? section.modelData.items : []

                    delegate: Row {
                        id: bulletRow

                        required property string modelData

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
                            text: bulletRow.modelData
                        }
                    }
                }
            }

            LexoFlowLayout {
                objectName: "detailChips_" + section.modelData.key
                visible: section.render === DetailSections.Render.chips || section.render === DetailSections.Render.phraseChips
                width: section.width
                spacing: root.chipGap
                lineSpacing: root.chipGap

                Repeater {
                    model: section.render === DetailSections.Render.chips || section.render === DetailSections.Render.phraseChips ? section.modelData.chips : []

                    delegate: Rectangle {
                        id: chip

                        required property var modelData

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
                                text: chip.modelData.phrase
                            }

                            LexoText {
                                objectName: "detailChipFrequency"
                                visible: chip.modelData.frequency.length > 0
                                anchors.verticalCenter: parent.verticalCenter
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.mutedText
                                text: chip.modelData.frequency
                            }
                        }
                    }
                }
            }

            Repeater {
                model: section.render === DetailSections.Render.traps ? section.modelData.traps : []

                delegate: Column {
                    id: trapEntry

                    required property var modelData
                    readonly property bool hasCorrect: trapEntry.modelData.correct.length > 0

                    objectName: "detailTrap"
                    width: section.width
                    spacing: root.lineGap

                    DetailText {
                        objectName: "detailTrapPlain"
                        visible: !trapEntry.hasCorrect
                        width: trapEntry.width
                        text: trapEntry.modelData.trap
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
                            text: trapEntry.modelData.trap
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
                            text: trapEntry.modelData.correct
                        }
                    }

                    DetailText {
                        objectName: "detailTrapNote"
                        visible: trapEntry.modelData.note.length > 0
                        x: root.trapNoteIndent
                        width: trapEntry.width - root.trapNoteIndent
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.onSurfaceVariant
                        text: trapEntry.modelData.note
                    }
                }
            }
        }
    }
}
