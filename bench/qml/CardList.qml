pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// 1,000 list delegates: full word cards, or plain texts carrying the same strings. Like the
// library's word list it builds no rows ahead of the window and, with `reuse`, hands a row that
// scrolls out to the next row that comes in instead of building a new one.
ListView {
    id: root

    property bool full: true
    property bool reuse: true

    width: 420
    height: 800
    cacheBuffer: 0
    reuseItems: root.reuse
    model: 1000
    delegate: root.full ? fullCard : plainCard

    Component {
        id: fullCard

        CardShell {
            id: card

            required property int index

            width: 420
            spacing: LexoSpacing.xs

            CardMetaRow {
                width: parent.width
                time: "09:" + (card.index % 60)
                isSaved: card.index % 2 === 0
                savedGroupName: "旅行词"
                alreadyInLibraryGroupName: "考研"
                deletable: true
            }

            CardHeroCluster {
                width: parent.width
                word: "word " + card.index
                pronunciation: "/wɜːd ˈnʌm.bər/"
                stress: [
                    {
                        word: "word",
                        stressed: true
                    },
                    {
                        word: String(card.index),
                        stressed: false
                    }
                ]
                meanings: [
                    {
                        translation: "单词",
                        partOfSpeech: "n."
                    },
                    {
                        translation: "话语",
                        partOfSpeech: "n."
                    },
                    {
                        translation: "消息",
                        partOfSpeech: "n."
                    },
                    {
                        translation: "诺言",
                        partOfSpeech: "n."
                    }
                ]
                fallbackTranslation: "单词"
                canShowMore: true
            }

            CardBottomRow {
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
                toggleable: true
                tagChipsTappable: true
            }
        }
    }

    Component {
        id: plainCard

        Column {
            id: plain

            required property int index

            width: 420

            Text {
                text: "09:" + (plain.index % 60)
            }
            Text {
                text: plain.index % 2 === 0 ? "旅行词" : "已在词库"
            }
            Text {
                text: "word " + plain.index
            }
            Text {
                text: "美 /wɜːd ˈnʌm.bər/"
            }
            Text {
                text: "① n.  单词"
            }
            Text {
                text: "② n.  话语"
            }
            Text {
                text: "③ n.  消息"
            }
            Text {
                text: "+1"
            }
            Text {
                text: "口语S1 书面W2"
            }
            Text {
                text: "旅行"
            }
        }
    }
}
