pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Practice
import Lexo.Features.WordDetail

// The information panel of a word under a layout (`modules`, case names): the head rows first (the
// word, its meanings, its pronunciation, its tag chips), then the card of detail sections with a
// placeholder while they load and "重试" after a failure. The sections come from `staticDetail` when
// given, else from `detail` over the word's stored fields. `speak` carries the text to say.
Column {
    id: root

    readonly property real cardSectionGap: 10
    // What a tag chip reads in the moment the word has fewer chips than before, before the repeater
    // lets it go.
    readonly property var noTag: ({ label: "", tone: "neutral" })

    // A libraryWord value.
    required property var word
    property var modules: ["target", "meaning", "phonetic", "tags", "example", "collocations", "synonyms",
        "etymology", "usage", "learnerTraps", "grammarPattern", "similarPhrases", "pronunciationTips", "variations"]
    property WordDetailViewModel detail: null
    // A fixed CaptureDetail, or null.
    property var staticDetail: null
    // The card-tag preferences the tag chips follow.
    property cardTagPrefs tagPrefs

    signal speak(string text)

    spacing: LexoSpacing.sm

    SpellingInfoViewFormat {
        id: format

        word: root.word
        detail: root.detail
        staticDetail: root.staticDetail
        modules: root.modules
        tagPrefs: root.tagPrefs
    }

    Repeater {
        model: format.headModules

        delegate: Column {
            id: head

            // {part (a SpellingInfoViewFormat.Head), name}
            required property var modelData
            readonly property int part: head.modelData.part
            // The row shows one part; the others, hidden, take no inputs, so that a new word lays out
            // only what shows.
            readonly property bool isTarget: head.part === SpellingInfoViewFormat.Head.target
            readonly property bool isMeaning: head.part === SpellingInfoViewFormat.Head.meaning
            readonly property bool isPhonetic: head.part === SpellingInfoViewFormat.Head.phonetic

            objectName: "spellingInfoHead:" + head.modelData.name
            width: root.width

            LexoText {
                objectName: head.isTarget ? "spellingInfoTarget" : ""
                visible: head.isTarget
                width: head.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: head.isTarget ? root.word.content : ""
                textStyle: LexoTextStyle.display
                color: LexoColor.onSurface
            }

            LexoText {
                objectName: head.isMeaning ? "spellingInfoMeaning" : ""
                visible: head.isMeaning && format.meaningLine.length > 0
                width: head.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: head.isMeaning ? format.meaningLine : ""
                textStyle: LexoTextStyle.titleEmphasis
                font.letterSpacing: 0
                color: LexoColor.onSurfaceVariant
            }

            PronunciationLabel {
                id: phonetic

                objectName: head.isPhonetic ? "spellingInfoPhonetic" : ""
                visible: head.isPhonetic && phonetic.shown
                anchors.horizontalCenter: parent.horizontalCenter
                // A sentence's phonetics wrap inside the panel.
                width: Math.min(phonetic.implicitWidth, head.width)
                value: head.isPhonetic ? root.word.pronunciation : undefined
                utterance: head.isPhonetic ? root.word.content : ""
                stress: head.isPhonetic ? format.stress : undefined
                onSpeak: root.speak(root.word.content)
            }

            Row {
                objectName: head.part === SpellingInfoViewFormat.Head.tags ? "spellingInfoTags" : ""
                visible: head.part === SpellingInfoViewFormat.Head.tags && format.tagChips.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: LexoSpacing.xs

                // Kept while their number stays: another word's chips change their texts only.
                Repeater {
                    model: head.part === SpellingInfoViewFormat.Head.tags ? format.tagChips.length : 0

                    delegate: LexoTag {
                        id: chip

                        required property int index
                        // {label, tone}
                        readonly property var entry: format.tagChips[chip.index] ?? root.noTag

                        objectName: "spellingInfoTag"
                        label: chip.entry.label
                        tone: chip.entry.tone
                    }
                }
            }
        }
    }

    // The detail card: its sections, then what the load is doing.
    Column {
        objectName: "spellingInfoCard"
        visible: format.cardShown
        width: root.width
        padding: LexoSpacing.md
        spacing: root.cardSectionGap

        DetailSectionsView {
            width: root.width - 2 * LexoSpacing.md
            rows: format.sections
            onSpeak: text => root.speak(text)
        }

        Column {
            objectName: "spellingInfoLoading"
            visible: format.cardStatus === SpellingInfoViewFormat.CardStatus.loading
            width: root.width - 2 * LexoSpacing.md
            spacing: LexoSpacing.xxs

            SkeletonBar {
                width: 48
                height: 11
            }
            SkeletonBar {
                width: parent.width
                height: 14
            }
        }

        Row {
            objectName: "spellingInfoError"
            visible: format.cardStatus === SpellingInfoViewFormat.CardStatus.error
            spacing: LexoSpacing.xxs

            LexoText {
                anchors.verticalCenter: parent.verticalCenter
                text: LexoTexts.text("practice.spelling.detailUnavailable")
                textStyle: LexoTextStyle.caption
                color: LexoColor.mutedText
            }

            LexoPressable {
                id: retry

                objectName: "spellingInfoRetry"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: retryLabel.implicitWidth + 2 * LexoSpacing.xxs
                implicitHeight: retryLabel.implicitHeight + LexoSpacing.xxs
                focusRadius: LexoRadius.xs
                Accessible.name: LexoTexts.text("common.retry")
                onClicked: if (root.detail) root.detail.retry()

                LexoText {
                    id: retryLabel

                    anchors.centerIn: parent
                    text: LexoTexts.text("common.retry")
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.primary
                }
            }
        }
    }
}
