pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Capture
import Lexo.Features.Practice
import Lexo.Features.WordDetail

// The information panel of a word: the modules of `modules` (case names) in order. The headword, its
// pronunciation and its senses come from the word itself; the detail modules (example, collocations,
// etymology …) from `detail`, streamed or stored, shown as they arrive and left out while empty.
Column {
    id: root

    // A libraryWord value.
    required property var word
    property WordDetailViewModel detail: null
    property var modules: ["target", "meaning", "phonetic", "example", "collocations", "synonyms", "etymology",
        "usage", "learnerTraps", "grammarPattern", "similarPhrases", "pronunciationTips", "variations"]

    spacing: LexoSpacing.lg

    SpellingInfoViewFormat {
        id: format

        word: root.word
        detail: root.detail
        modules: root.modules
    }

    CardHeroCluster {
        objectName: "spellingInfoHero"
        width: root.width
        visible: root.modules.indexOf("target") >= 0 || root.modules.indexOf("meaning") >= 0
        word: root.modules.indexOf("target") >= 0 ? root.word.content : ""
        stress: root.word.stressTokens
        pronunciation: root.modules.indexOf("phonetic") >= 0 ? root.word.pronunciation : undefined
        sentenceTokens: root.word.sentenceTokens
        meanings: root.modules.indexOf("meaning") >= 0 ? (root.word.meanings ?? []) : []
        contentType: format.contentType
        fallbackTranslation: root.modules.indexOf("meaning") >= 0 ? (root.word.primaryTranslation ?? "") : ""
        expanded: true
    }

    Repeater {
        model: format.sections

        delegate: Column {
            id: section

            required property var modelData

            objectName: "spellingInfoSection:" + section.modelData.module
            width: root.width
            spacing: LexoSpacing.xxs

            DetailSectionLabel {
                text: section.modelData.title
            }
            Repeater {
                model: section.modelData.lines

                delegate: DetailText {
                    id: line

                    required property string modelData

                    width: section.width
                    text: line.modelData
                }
            }
        }
    }
}
