pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Practice
import Lexo.Features.WordDetail

// The typing drill's pinned detail card: the item's English text as the headline (two lines at
// most), then its library word's information panel with every module but the English text (the
// meaning, the pronunciation, the tags and the word detail as it loads), or the translation alone
// for an item without a library word. 460 wide, as tall as its content up to 520, scrolling
// beyond; a close button at the top-trailing corner. It floats over the lines and keys on an opaque
// surface with a small shadow.
Item {
    id: root

    // The default value (not `isValid`) for none.
    property practiceItem item
    property WordDetailViewModel detail: null
    // The card-tag preferences the tag chips follow.
    property cardTagPrefs tagPrefs
    // The room the card may take; it never grows past 520.
    property real availableHeight: 520
    readonly property real maximumHeight: Math.min(520, root.availableHeight)
    readonly property var modules: ["meaning", "phonetic", "tags", "example", "collocations", "synonyms",
        "etymology", "usage", "learnerTraps", "grammarPattern", "similarPhrases", "pronunciationTips", "variations"]
    readonly property bool scrolls: column.implicitHeight > root.maximumHeight

    signal close
    signal speak(string text)

    objectName: "practiceDetailCard"
    width: 460
    height: Math.min(column.implicitHeight, root.maximumHeight)

    // Opaque, so the lines and keys beneath never show through the text.
    LexoShadowView {
        anchors.fill: parent
        cornerRadius: LexoRadius.lg
        shadow: LexoShadow.small
    }
    LexoSurfacePanel {
        anchors.fill: parent
        radius: LexoRadius.lg
    }

    Flickable {
        id: scroller

        objectName: "practiceDetailScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        interactive: root.scrolls
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: root.scrolls ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Column {
            id: column

            width: scroller.width
            padding: LexoSpacing.md
            spacing: LexoSpacing.sm

            LexoText {
                objectName: "practiceDetailHeadline"
                // Room for the close button on both sides keeps the centred text clear of it.
                x: LexoSpacing.md + closeButton.width
                width: column.width - 2 * x
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: root.item.target
                textStyle: LexoTextStyle.headline
                color: LexoColor.onSurface
            }

            Repeater {
                model: root.item.hasSource ? [root.item.source] : []

                delegate: SpellingInfoView {
                    id: info

                    required property var modelData

                    objectName: "practiceDetailInfo"
                    width: column.width - 2 * LexoSpacing.md
                    word: info.modelData
                    modules: root.modules
                    detail: root.detail
                    tagPrefs: root.tagPrefs
                    onSpeak: text => root.speak(text)
                }
            }

            LexoText {
                objectName: "practiceDetailTranslation"
                visible: root.item.isValid && !root.item.hasSource && text.length > 0
                width: column.width - 2 * LexoSpacing.md
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.item.translation
                textStyle: LexoTextStyle.titleEmphasis
                color: LexoColor.onSurface
            }
        }
    }

    LexoPressable {
        id: closeButton

        objectName: "practiceDetailClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: LexoSpacing.xs
        implicitWidth: 14 + 2 * LexoSpacing.xxs
        implicitHeight: 14 + 2 * LexoSpacing.xxs
        focusRadius: LexoRadius.xs
        Accessible.name: LexoTexts.text("practice.card.close")
        toolTip: LexoTexts.text("practice.card.close")
        onClicked: root.close()

        LexoSymbol {
            anchors.centerIn: parent
            symbol: "xmark"
            size: 14
            color: LexoColor.onSurfaceVariant
        }
    }
}
