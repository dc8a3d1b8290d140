pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// The top block of a word card: the headword, its pronunciation label and its senses.
Column {
    id: root

    required property string word
    property var stress: undefined
    property var pronunciation: undefined
    property var sentenceTokens: undefined
    property var meanings: []
    property string contentType: "word"
    property string fallbackTranslation: ""
    property var fallbackPartOfSpeech: undefined
    property bool expanded: false
    property bool canShowMore: false

    signal speak
    signal showMore

    spacing: LexoSpacing.xxs

    CardHero {
        objectName: "clusterHero"
        width: root.width
        text: root.word
        selectable: true
        stress: root.stress
        alignment: Text.AlignLeft
    }

    // Padded 2 above and below; takes no place when the label draws nothing. Never wider than the
    // cluster: a sentence's phonetics wrap inside it.
    Item {
        visible: label.shown
        width: label.width
        height: label.implicitHeight + 4

        PronunciationLabel {
            id: label

            objectName: "clusterPronunciation"
            y: 2
            width: Math.min(label.implicitWidth, root.width)
            height: label.implicitHeight
            value: root.pronunciation
            utterance: root.word
            stress: root.stress
            sentenceTokens: root.sentenceTokens
            onSpeak: root.speak()
        }
    }

    CardGloss {
        objectName: "clusterGloss"
        width: root.width
        meanings: root.meanings
        contentType: root.contentType
        fallbackTranslation: root.fallbackTranslation
        fallbackPartOfSpeech: root.fallbackPartOfSpeech
        expanded: root.expanded
        canShowMore: root.canShowMore
        onShowMore: root.showMore()
    }
}
