pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// One word card as the capture screen assembles it, on the window's background.
Item {
    id: root

    property string word: "apple"
    property var pronunciation: ({
            "en-US": "/ˈæp.əl/",
            "en-GB": "/ˈæp.l̩/"
        })
    property var stress: undefined
    property var sentenceTokens: undefined
    property var meanings: [
        {
            translation: "苹果",
            partOfSpeech: "n."
        },
        {
            translation: "苹果树",
            partOfSpeech: "n."
        },
        {
            translation: "苹果公司（美国科技企业）",
            partOfSpeech: "n."
        },
        {
            translation: "（俚）家伙，人",
            partOfSpeech: "n."
        }
    ]
    property string contentType: "word"
    property bool expanded: false
    property bool hovered: false
    property int speaks: 0
    property int saves: 0

    implicitHeight: card.implicitHeight + 2 * LexoSpacing.lg

    Rectangle {
        anchors.fill: parent
        color: LexoColor.background
    }

    CardShell {
        id: card

        objectName: "card"
        x: LexoSpacing.lg
        y: LexoSpacing.lg
        width: root.width - 2 * LexoSpacing.lg
        spacing: LexoSpacing.xs

        CardMetaRow {
            objectName: "cardMetaRow"
            width: parent.width
            time: "09:41"
            isSaved: true
            savedGroupName: "旅行词"
            isHovered: root.hovered
            deletable: true
            groupChangeable: true
            onUnsave: root.saves--
            onSave: root.saves++
        }

        CardHeroCluster {
            objectName: "cluster"
            width: parent.width
            word: root.word
            stress: root.stress
            pronunciation: root.pronunciation
            sentenceTokens: root.sentenceTokens
            meanings: root.meanings
            contentType: root.contentType
            fallbackTranslation: "苹果"
            expanded: root.expanded
            canShowMore: true
            onSpeak: root.speaks++
            onShowMore: root.expanded = true
        }

        CardBottomRow {
            objectName: "cardBottomRow"
            width: parent.width
            tagChips: [
                {
                    label: "口语S1 书面W2",
                    tone: "neutral"
                },
                {
                    label: "旅行",
                    tone: "accent"
                }
            ]
            isExpanded: root.expanded
            toggleable: true
            tagChipsTappable: true
            onToggle: root.expanded = !root.expanded
        }
    }
}
