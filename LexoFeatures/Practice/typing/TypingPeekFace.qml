pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Practice

// The typing drill's peek in the island's centre, while Tab is held: the Chinese translation of the
// item being typed, then for a long item the word under the cursor with its IPA and a speak button,
// for a shorter one its pronunciation label (or the speak button alone without a library word). One
// line, at most 460 wide; the translation gives way, the chip never does.
Item {
    id: root

    required property PracticeViewModel viewModel
    readonly property practiceItem item: root.viewModel.currentItem
    readonly property var source: root.item.hasSource ? root.item.source : undefined
    readonly property real maximumWidth: 460
    // There is an item to show.
    readonly property bool hasItem: format.face !== TypingPeekFormat.Face.none

    objectName: "typingPeekFace"
    implicitWidth: Math.min(root.maximumWidth, row.implicitWidth)
    implicitHeight: Math.max(row.implicitHeight, 28)

    TypingPeekFormat {
        id: format

        practice: root.viewModel
        accentRaw: AudioAccentSetting.raw
    }

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        spacing: LexoSpacing.xs

        LexoText {
            id: translation

            objectName: "typingPeekTranslation"
            anchors.verticalCenter: parent.verticalCenter
            visible: format.translation.length > 0
            width: Math.min(translation.implicitWidth,
                root.maximumWidth - rest.implicitWidth - (rest.implicitWidth > 0 ? row.spacing : 0))
            text: format.translation
            textStyle: LexoTextStyle.label
            color: LexoColor.onSurface
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        Row {
            id: rest

            anchors.verticalCenter: parent.verticalCenter
            spacing: LexoSpacing.xs

            Row {
                objectName: "typingPeekChip"
                anchors.verticalCenter: parent.verticalCenter
                visible: format.face === TypingPeekFormat.Face.longItem && format.chipWord.length > 0
                spacing: LexoSpacing.xxs

                LexoText {
                    objectName: "typingPeekWord"
                    anchors.verticalCenter: parent.verticalCenter
                    text: format.chipWord
                    textStyle: LexoTextStyle.label
                    font.weight: Font.DemiBold
                    color: LexoColor.primary
                }
                Text {
                    objectName: "typingPeekIPA"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: format.chipIPA.length > 0
                    text: "/" + format.chipIPA + "/"
                    textFormat: Text.PlainText
                    font.family: "DejaVu Sans Mono"
                    font.pixelSize: LexoTextStyle.label.size
                    color: LexoColor.onSurfaceVariant
                }
            }

            PronunciationLabel {
                objectName: "typingPeekPronunciation"
                anchors.verticalCenter: parent.verticalCenter
                visible: format.face === TypingPeekFormat.Face.label && shown
                value: root.source ? root.source.pronunciation : undefined
                utterance: root.source ? root.source.content : ""
                onSpeak: root.viewModel.speak(root.source.content)
            }

            LexoPressable {
                id: speakButton

                objectName: "typingPeekSpeak"
                anchors.verticalCenter: parent.verticalCenter
                visible: format.face === TypingPeekFormat.Face.longItem || format.face === TypingPeekFormat.Face.speak
                implicitWidth: 24
                implicitHeight: 24
                focusRadius: LexoRadius.xs
                Accessible.name: LexoTexts.text("practice.peek.speak")
                toolTip: LexoTexts.text("practice.peek.speak")
                onClicked: root.viewModel.speakCurrentItem()

                LexoSymbol {
                    anchors.centerIn: parent
                    symbol: "speaker.wave.2"
                    size: 14
                    color: LexoColor.primary
                }
            }
        }
    }
}
