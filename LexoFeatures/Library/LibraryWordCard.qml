pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.WordDetail
import Lexo.Features.Library

// The card of one saved word, phrase or sentence: its headword, pronunciation and gloss, a bottom row
// of tag chips (or the frequency label) with the expand control and, expanded, the word detail. While
// selecting, a circle leads the card, a selected card is tinted, no control inside reacts and one tap
// area over the whole card reports `selectTapped(shift)`. The context menu offers select, play, move
// and remove; while selecting it is empty.
//
// A list shows many cards and the user reaches for few of them, so a card is first drawn still
// (LibraryWordCardStill: the same pixels, no controls) and makes its live parts once it is reached:
// `reach()` (the list calls it when the pointer moves over the card, when a scroll comes to rest
// under the pointer, or when a press lands on it), keyboard focus tabbing into it, expanding it or
// its pronunciation starting to play; with `alwaysLive` (assistive technology reads the controls,
// which a still face has none of) it is made live at once. A card stays live from then on, handed
// to other rows included.
Item {
    id: root

    // A libraryWord row value.
    required property var word
    // What the card shows, worked out once for its row (LibraryScreenState.cardFace).
    required property var face
    property bool isExpanded: false
    // A CaptureDetail; read only while expanded.
    property var detail: undefined
    property bool isDetailStreaming: false
    // An ErrorState, or null without an error.
    property var detailError: null
    property bool isSelecting: false
    property bool isSelected: false
    // The tag chips open the tag sheet.
    property bool tagChipsTappable: false
    property string freqInfoTitle: ""
    property string freqInfoBody: ""

    signal toggleExpand
    signal speak(string text)
    signal moveRequested
    signal deleteRequested
    signal enterSelection
    signal selectTapped(bool shift)
    signal tagSheetRequested

    // Set while the list keeps this card aside for another row: the row's values then change at
    // once, without the selection mark's fade, and an open menu closes.
    property bool inPool: false

    // Whether the live parts are made.
    property bool live: false
    // Makes the live parts at once and keeps them.
    property bool alwaysLive: false
    // The selection circle's side, and the room it takes before the card while selecting.
    readonly property real circleSize: 22
    readonly property real circleArea: root.isSelecting ? LexoSpacing.md + root.circleSize + LexoSpacing.xxs : 0
    // The context menu, made on the first right click: most cards never show one.
    property LexoNativeMenuContent contextMenu: null

    implicitHeight: shell.implicitHeight

    onInPoolChanged: {
        if (root.inPool && root.contextMenu !== null)
            root.contextMenu.close();
    }
    onIsExpandedChanged: {
        if (root.isExpanded)
            root.reach();
    }
    onAlwaysLiveChanged: {
        if (root.alwaysLive)
            root.reach();
    }
    Component.onCompleted: {
        if (root.isExpanded || root.alwaysLive)
            root.reach();
    }

    // Makes the live parts, once; true when this call made them.
    function reach(): bool {
        if (root.live)
            return false;
        root.live = true;
        return true;
    }

    // Keyboard focus tabbing into a still card: the card goes live and the focus goes on to its
    // first control, or its last one when it came backwards.
    function focusInto(forward: bool) {
        root.reach();
        const parts = liveParts.itemAt(0);
        if (parts === null)
            return;
        // The controls in the parts, in the order keys reach them.
        const inParts = item => {
            for (let at = item; at; at = at.parent) {
                if (at === parts)
                    return true;
            }
            return false;
        };
        let target = parts.nextItemInFocusChain(true);
        if (!forward) {
            for (let next = target; next !== null && inParts(next); next = next.nextItemInFocusChain(true)) {
                target = next;
                if (next.nextItemInFocusChain(true) === target)
                    break;
            }
        }
        if (target !== null && inParts(target))
            target.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }

    // The tint exists only while the card is selected.
    Repeater {
        model: root.isSelected ? 1 : 0

        delegate: Rectangle {
            objectName: "wordCardSelectedTint"
            width: root.width
            height: root.height
            radius: LexoRadius.md
            color: Qt.alpha(LexoColor.accentContainer, 0.6)
        }
    }

    // The selection circle exists only while selecting.
    Repeater {
        model: root.isSelecting ? 1 : 0

        delegate: Item {
            objectName: "wordCardCircle"
            x: LexoSpacing.md
            y: (root.height - root.circleSize) / 2
            width: root.circleSize
            height: root.circleSize

            // The outline fades out as the fill fades in, and back.
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1.5
                border.color: LexoColor.divider
                opacity: 1 - circleFill.opacity
            }

            Rectangle {
                id: circleFill

                objectName: "wordCardCircleFill"
                anchors.fill: parent
                radius: width / 2
                color: LexoColor.primary
                opacity: root.isSelected ? 1 : 0

                Behavior on opacity {
                    enabled: LexoMotion.standard !== null && !root.inPool

                    NumberAnimation {
                        duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0, 0, 1, 1, 1, 1]
                    }
                }

                LexoSymbol {
                    anchors.centerIn: parent
                    symbol: "checkmark"
                    size: 12
                    color: LexoColor.onPrimary
                }
            }
        }
    }

    CardShell {
        id: shell

        objectName: "wordCardShell"
        x: root.circleArea
        width: root.width - root.circleArea
        variant: "flat"
        // While selecting, nothing inside reacts: every click belongs to the tap area above.
        enabled: !root.isSelecting

        // The still face until the card is reached, then the live parts. Tab stops at the still
        // face's ends, so that keys reach the card as they reach its controls.
        Repeater {
            model: root.live ? 0 : 1
            delegate: stillFace
        }

        Repeater {
            id: liveParts

            model: root.live ? 1 : 0
            delegate: liveFace
        }

        // The detail exists only while expanded; it fades in while sliding down from the top.
        Repeater {
            model: root.isExpanded ? 1 : 0

            delegate: CaptureDetailBody {
                id: body

                objectName: "wordCardDetail"
                detail: root.detail
                contentType: root.face.detailContentType
                isStreaming: root.isDetailStreaming
                error: root.detailError
                onSpeak: text => root.speak(text)
                transform: Translate {
                    id: slide
                }

                Component.onCompleted: {
                    if (LexoMotion.standard === null)
                        return;
                    appear.start();
                }

                ParallelAnimation {
                    id: appear

                    NumberAnimation {
                        target: body
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                    }
                    NumberAnimation {
                        target: slide
                        property: "y"
                        from: -8
                        to: 0
                        duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
    }

    // While selecting, the whole card is one tap area, the gaps included; Shift is read from the
    // click itself. It exists only then.
    Repeater {
        model: root.isSelecting ? 1 : 0

        delegate: MouseArea {
            objectName: "wordCardSelectArea"
            width: root.width
            height: root.height
            onClicked: mouse => root.selectTapped((mouse.modifiers & Qt.ShiftModifier) !== 0)
        }
    }

    // The right button of a mouse or touchpad: a touch has no buttons, and a handler of any button
    // takes every touch tap.
    TapHandler {
        acceptedButtons: Qt.RightButton
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        enabled: !root.isSelecting
        onTapped: {
            if (root.contextMenu === null)
                root.contextMenu = contextMenuComponent.createObject(root) as LexoNativeMenuContent;
            root.contextMenu.popup();
        }
    }

    Component {
        id: stillFace

        Item {
            width: shell.width - 2 * LexoSpacing.md
            height: still.height

            Item {
                objectName: "wordCardFocusStart"
                activeFocusOnTab: !root.isSelecting
                onActiveFocusChanged: {
                    if (activeFocus)
                        root.focusInto(true);
                }
            }

            LibraryWordCardStill {
                id: still

                objectName: "wordCardStill"
                width: parent.width
                face: root.face
                isSelecting: root.isSelecting
                onPlayingChanged: {
                    if (still.playing)
                        root.reach();
                }
            }

            Item {
                objectName: "wordCardFocusEnd"
                y: still.height
                activeFocusOnTab: !root.isSelecting
                onActiveFocusChanged: {
                    if (activeFocus)
                        root.focusInto(false);
                }
            }
        }
    }

    Component {
        id: liveFace

        Column {
            width: shell.width - 2 * LexoSpacing.md

            CardHeroCluster {

                objectName: "wordCardHero"
                width: parent.width
                word: root.word.content
                stress: root.face.stress
                pronunciation: root.word.pronunciation
                sentenceTokens: root.word.sentenceTokens
                meanings: root.word.meanings ?? []
                contentType: root.face.kind
                fallbackTranslation: root.face.fallbackTranslation
                fallbackPartOfSpeech: root.face.fallbackPartOfSpeech
                expanded: root.isExpanded
                canShowMore: !root.isSelecting
                onSpeak: root.speak(root.word.content)
                onShowMore: root.toggleExpand()
            }

            CardBottomRow {
                objectName: "wordCardBottomRow"
                width: parent.width
                tagChips: root.face.tagChips
                frequencyLabel: root.face.frequencyLabel
                freqInfoTitle: root.freqInfoTitle.length > 0 ? root.freqInfoTitle : undefined
                freqInfoBody: root.freqInfoBody.length > 0 ? root.freqInfoBody : undefined
                isExpanded: root.isExpanded
                toggleable: !root.isSelecting
                tagChipsTappable: root.tagChipsTappable && !root.isSelecting
                onToggle: root.toggleExpand()
                onTagChipTap: root.tagSheetRequested()
            }
        }
    }

    Component {
        id: contextMenuComponent

        LexoNativeMenuContent {
            objectName: "wordCardContextMenu"
            sections: root.isSelecting ? [] : [
                {
                    items: [
                        {
                            title: LexoTexts.text("common.select"),
                            systemImage: "checkmark.circle",
                            // Later: selecting empties this menu, which must first close on the chosen item.
                            action: () => Qt.callLater(root.enterSelection)
                        }
                    ]
                },
                {
                    items: [
                        {
                            title: LexoTexts.text("common.playPronunciation"),
                            systemImage: "speaker.wave.2",
                            action: () => root.speak(root.word.content)
                        }
                    ]
                },
                {
                    items: [
                        {
                            title: LexoTexts.text("common.moveTo"),
                            systemImage: "arrow.right.square",
                            action: () => root.moveRequested()
                        },
                        {
                            title: LexoTexts.text("library.removeFromGroupEllipsis"),
                            systemImage: "trash",
                            isDestructive: true,
                            action: () => root.deleteRequested()
                        }
                    ]
                }
            ]
        }
    }
}
