pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Library

// The card of one saved word: its headword, pronunciation and senses, and a bottom row that expands
// the inline detail. While selecting, a circle leads the card, a selected card is tinted, and one
// tap area over the whole card reports `selectTapped(shift)`. The context menu offers select, play,
// move and remove; while selecting it is empty.
Item {
    id: root

    required property var word
    property bool isExpanded: false
    property bool isSelecting: false
    property bool isSelected: false
    property bool isDetailStreaming: false
    property string detailText: ""

    signal toggleExpand
    signal speak(string text)
    signal moveRequested
    signal deleteRequested
    signal enterSelection
    signal selectTapped(bool shift)

    readonly property string kind: {
        const type = String(root.word.contentType).toUpperCase();
        return type === "PHRASE" ? "phrase" : type === "SENTENCE" ? "sentence" : "word";
    }
    readonly property var menuSections: root.isSelecting ? [] : [
        {
            items: [
                {
                    title: texts.string("common.select"),
                    action: () => root.enterSelection()
                },
                {
                    title: texts.string("common.playPronunciation"),
                    action: () => root.speak(root.word.content)
                }
            ]
        },
        {
            items: [
                {
                    title: texts.string("common.moveTo"),
                    action: () => root.moveRequested()
                },
                {
                    title: texts.string("library.removeFromGroupEllipsis"),
                    isDestructive: true,
                    action: () => root.deleteRequested()
                }
            ]
        }
    ]

    implicitHeight: Math.max(shell.implicitHeight, 1)

    LibraryTexts {
        id: texts
    }

    Rectangle {
        objectName: "wordCardSelectedTint"
        anchors.fill: parent
        radius: 12
        visible: root.isSelecting && root.isSelected
        color: Qt.alpha(LexoColor.accentContainer, 0.6)
    }

    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: LexoSpacing.xs

        Item {
            visible: root.isSelecting
            width: root.isSelecting ? 30 : 0
            height: shell.height

            Rectangle {
                objectName: "wordCardCircle"
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: root.isSelected ? LexoColor.primary : "transparent"
                border.width: root.isSelected ? 0 : 1.5
                border.color: LexoColor.outline

                LexoSymbol {
                    anchors.centerIn: parent
                    visible: root.isSelected
                    symbol: "checkmark"
                    size: 12
                    color: LexoColor.onPrimary
                }
            }
        }

        CardShell {
            id: shell

            width: parent.width - (root.isSelecting ? 30 + LexoSpacing.xs : 0)
            variant: "flat"

            CardHeroCluster {
                width: parent.width
                word: root.word.content
                pronunciation: root.word.pronunciation
                meanings: root.word.meanings ?? []
                contentType: root.kind
                fallbackTranslation: root.word.primaryTranslation ?? ""
                onSpeak: root.speak(root.word.content)
            }

            CardBottomRow {
                width: parent.width
                frequencyLabel: root.kind === "word" ? root.word.frequency : undefined
                isExpanded: root.isExpanded
                toggleable: !root.isSelecting
                onToggle: root.toggleExpand()
            }

            LexoText {
                objectName: "wordCardDetail"
                visible: root.isExpanded
                width: parent.width
                wrapMode: Text.Wrap
                text: root.isDetailStreaming && root.detailText.length === 0 ? texts.string("library.detailLoading") : root.detailText
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurfaceVariant
            }
        }
    }

    // While selecting, the whole card is one tap area; Shift is read from the click itself.
    MouseArea {
        objectName: "wordCardSelectArea"
        anchors.fill: parent
        visible: root.isSelecting
        onClicked: mouse => root.selectTapped((mouse.modifiers & Qt.ShiftModifier) !== 0)
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: !root.isSelecting
        onTapped: contextMenu.popup()
    }

    LexoNativeMenuContent {
        id: contextMenu

        objectName: "wordCardContextMenu"
        sections: root.menuSections
    }
}
