pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Chat

// The strip of opened word cards above the chat's input bar: one card per page with its neighbours
// peeking in at the ends, which fade out over the strip's first and last 6 %. Back and forward
// buttons show while the pointer is over the strip. The strip's resting card (`scrolledID`, a word)
// and the word cards' `wordIndex` follow each other: scrolling selects the card that comes to rest,
// and a card selected elsewhere scrolls the strip to it. Only there while a card is shown.
Item {
    id: root

    // How far the neighbouring cards peek in at each end of the strip.
    readonly property real cardPeek: 36
    // What of a resting neighbour peeks in is the margin of its flat shell, which draws nothing: the
    // cards are cut off where a neighbour's content would begin, so no sliver of its bookmark or
    // headword shows at the strip's ends or takes the pointer there.
    readonly property real edgeClear: root.cardPeek - LexoSpacing.sm - LexoSpacing.md
    readonly property real stripButtonInset: LexoSpacing.md
    readonly property real stripButtonWidth: 28
    readonly property real stripButtonHeight: 46

    required property ChatWordCards wordCards
    readonly property bool isHovered: hover.hovered
    // The word of the card the strip rests on; undefined until the strip first shows.
    property var scrolledID: undefined
    readonly property bool shown: root.wordCards.currentCard !== undefined && root.wordCards.currentCard !== null
    // Where the fade runs: a shader, so not on the software scene graph.
    readonly property bool edgeFadeRuns: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
    // Whether the next move of the strip is animated; true only inside step().
    property bool animateNext: false
    // Set while the strip itself moves `scrolledID`, so that the move does not echo back.
    property bool syncing: false

    signal speak(string text)

    visible: root.shown
    implicitHeight: root.shown ? 196 + 8 : 0

    function indexOfWord(word): int {
        const cards = root.wordCards.cards;
        for (let row = 0; row < strip.count; ++row) {
            if (cards.data(cards.index(row, 0), Qt.DisplayRole) === word)
                return row;
        }
        return -1;
    }

    function wordAt(row: int): var {
        const cards = root.wordCards.cards;
        if (row < 0 || row >= cards.count)
            return undefined;
        return cards.data(cards.index(row, 0), Qt.DisplayRole);
    }

    // Moves the strip by `delta` cards, animated; the move then selects the card.
    function step(delta: int) {
        const index = root.wordCards.wordIndex;
        if (index < 0)
            return;
        const target = index + delta;
        if (target < 0 || target >= root.wordCards.cards.count)
            return;
        root.animateNext = LexoMotion.standard !== null;
        root.scrolledID = root.wordAt(target);
        root.animateNext = false;
    }

    function showWordIndex() {
        const word = root.wordAt(root.wordCards.wordIndex);
        if (word !== undefined && word !== root.scrolledID)
            root.scrolledID = word;
    }

    onScrolledIDChanged: {
        const index = root.indexOfWord(root.scrolledID);
        if (index < 0)
            return;
        if (!root.syncing && strip.currentIndex !== index) {
            strip.highlightMoveDuration = root.animateNext ? LexoMotion.standard.durationMs : 0;
            strip.currentIndex = index;
        }
        root.wordCards.selectCard(index);
    }

    onShownChanged: {
        if (root.shown)
            showSoon.restart();
    }
    Component.onCompleted: {
        if (root.shown)
            showSoon.restart();
    }

    // Once the cards' rows have followed the history.
    Timer {
        id: showSoon

        interval: 0
        onTriggered: root.showWordIndex()
    }

    Connections {
        target: root.wordCards

        function onWordIndexChanged() {
            showSoon.restart();
        }
    }

    HoverHandler {
        id: hover
    }

    // The strip with its shadow, faded at both ends; taller than the strip so that the shadow fades
    // with it.
    Item {
        id: faded

        readonly property real pad: 24

        objectName: "cardStripFade"
        x: LexoSpacing.md
        y: -faded.pad
        // Never below 0, as the cards' width.
        width: Math.max(0, root.width - 2 * LexoSpacing.md)
        height: 196 + 2 * faded.pad
        layer.enabled: root.edgeFadeRuns && root.shown
        layer.effect: ShaderEffect {
            objectName: "cardStripEdgeFade"
            readonly property real edge: 0.06
            fragmentShader: "shaders/stripFade.frag.qsb"
        }

        LexoShadowView {
            x: 0
            y: faded.pad
            width: faded.width
            height: 196
            shadow: LexoShadow.medium
        }

        Rectangle {
            objectName: "cardStrip"
            x: 0
            y: faded.pad
            width: faded.width
            height: 196
            color: LexoColor.surfaceContainerLow

            ListView {
                id: strip

                objectName: "cardStripList"
                x: root.edgeClear
                width: Math.max(0, parent.width - 2 * root.edgeClear)
                height: parent.height
                orientation: ListView.Horizontal
                model: root.wordCards.cards
                spacing: LexoSpacing.sm
                clip: true
                snapMode: ListView.SnapOneItem
                highlightRangeMode: ListView.StrictlyEnforceRange
                preferredHighlightBegin: root.cardPeek - root.edgeClear
                preferredHighlightEnd: strip.width - root.cardPeek + root.edgeClear
                highlightMoveDuration: 0
                highlightMoveVelocity: -1
                boundsBehavior: Flickable.StopAtBounds
                // Nothing but the first card may show before the strip has settled on one.
                currentIndex: -1
                onCurrentIndexChanged: {
                    // The user's scrolling brings a card to rest in the middle.
                    if (!strip.moving || strip.currentIndex < 0)
                        return;
                    root.syncing = true;
                    root.scrolledID = root.wordAt(strip.currentIndex);
                    root.syncing = false;
                }
                onMovementEnded: {
                    const word = root.wordAt(strip.currentIndex);
                    if (word === undefined || word === root.scrolledID)
                        return;
                    root.syncing = true;
                    root.scrolledID = word;
                    root.syncing = false;
                }

                delegate: CardShell {
                    id: shell

                    required property var card
                    required property string word
                    required property int index

                    objectName: "cardShell_" + shell.index
                    variant: "flat"
                    // Never below 0, also while the page that holds the strip is being made with no
                    // width yet: a list laid out with cards of a negative width keeps places that no
                    // later width mends, and then rests beside the shown card.
                    width: Math.max(0, strip.width - 2 * (root.cardPeek - root.edgeClear))
                    height: strip.height
                    opacity: shell.word === root.scrolledID ? 1 : 0.45

                    Behavior on opacity {
                        enabled: LexoMotion.standard !== null

                        NumberAnimation {
                            duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                            easing.type: Easing.BezierSpline
                            easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0.2, 0, 0, 1, 1, 1]
                        }
                    }

                    ChatWordCard {
                        objectName: "wordCard_" + shell.index
                        width: shell.width - 2 * LexoSpacing.md
                        height: shell.height - 2 * LexoSpacing.md
                        card: shell.card
                        wordCards: root.wordCards
                        face: shell.card.state === ChatWordCardListModel.State.loaded ? root.wordCards.cardFace(shell.word, root.wordCards.cardTags.value) : ({})
                        isHovered: root.isHovered
                        isCurrent: shell.word === root.scrolledID
                        onSpeak: text => root.speak(text)
                    }
                }
            }

            // The hairline along the top edge.
            Rectangle {
                width: parent.width
                height: 1
                color: LexoColor.subtleFill
            }
        }
    }

    StripButton {
        objectName: "cardBack"
        x: root.stripButtonInset
        anchors.verticalCenter: faded.verticalCenter
        visible: root.wordCards.canGoBack
        mirrored: true
        label: LexoTexts.text("agent.previousCard")
        onClicked: root.step(-1)
    }

    StripButton {
        objectName: "cardForward"
        x: root.width - root.stripButtonInset - root.stripButtonWidth
        anchors.verticalCenter: faded.verticalCenter
        visible: root.wordCards.canGoForward
        label: LexoTexts.text("agent.nextCard")
        onClicked: root.step(1)
    }

    component StripButton: LexoPressable {
        id: button

        readonly property real faceRadius: 13
        property bool mirrored: false
        property string label

        width: root.stripButtonWidth
        height: root.stripButtonHeight
        focusRadius: button.faceRadius
        opacity: root.isHovered || button.activeFocus ? 1 : 0
        Accessible.name: button.label

        Behavior on opacity {
            enabled: LexoMotion.instant !== null

            NumberAnimation {
                duration: LexoMotion.instant ? LexoMotion.instant.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.instant ? LexoMotion.instant.bezierCurve : [0.2, 0, 0, 1, 1, 1]
            }
        }

        LexoShadowView {
            width: root.stripButtonWidth
            height: root.stripButtonHeight
            shadow: LexoShadow.small
            cornerRadius: button.faceRadius
        }

        LexoGlass {
            width: root.stripButtonWidth
            height: root.stripButtonHeight
            radius: button.faceRadius
            role: "control"

            LexoSymbol {
                anchors.centerIn: parent
                symbol: "chevron.right"
                size: 13
                color: LexoColor.onSurface
                rotation: button.mirrored ? 180 : 0
            }
        }
    }
}
