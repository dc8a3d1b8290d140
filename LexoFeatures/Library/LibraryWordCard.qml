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
    required property libraryCardFace face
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
    // The parts a card holds only for a while, each made when first needed and gone when not: the
    // live parts (kept once made), the detail while expanded, the circle and tap area while
    // selecting, the tint while selected. A list shows many cards and few hold any of them.
    property Item liveParts: null
    property Item detailBody: null
    property Item selectingParts: null
    property Item selectedTint: null

    implicitHeight: body.implicitHeight + 2 * LexoSpacing.md

    onInPoolChanged: {
        if (root.inPool && root.contextMenu !== null)
            root.contextMenu.close();
    }
    onIsExpandedChanged: root.makeParts()
    onAlwaysLiveChanged: root.makeParts()
    onIsSelectingChanged: root.makeParts()
    onIsSelectedChanged: root.makeParts()
    Component.onCompleted: root.makeParts()

    // Makes the live parts, once; true when this call made them.
    function reach(): bool {
        if (root.live)
            return false;
        root.live = true;
        still.face = root.face;
        root.liveParts = liveFace.createObject(body) as Item;
        return true;
    }

    // Makes the parts the card's state now asks for and lets go of those it no longer does.
    function makeParts() {
        if (root.isExpanded || root.alwaysLive)
            root.reach();
        root.detailBody = root.partWhile(root.isExpanded, root.detailBody, detailComponent, body);
        root.selectingParts = root.partWhile(root.isSelecting, root.selectingParts, selectingComponent, root);
        root.selectedTint = root.partWhile(root.isSelected, root.selectedTint, tintComponent, root);
    }

    // `part`, made from `component` into `parent` if it is not yet, while `wanted`; otherwise hidden
    // at once, let go and null.
    function partWhile(wanted: bool, part: Item, component: Component, parent: Item): Item {
        if (wanted)
            return part ?? component.createObject(parent) as Item;
        if (part !== null) {
            part.visible = false;
            part.destroy();
        }
        return null;
    }

    // Keyboard focus tabbing into a still card: the card goes live and the focus goes on to its
    // first control, or its last one when it came backwards.
    function focusInto(forward: bool) {
        root.reach();
        const parts = root.liveParts;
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

    // The card's inside: the still face, then the live parts once made and the detail while
    // expanded. While selecting, nothing inside reacts: every click belongs to the tap area above.
    Column {
        id: body

        objectName: "wordCardBody"
        x: root.circleArea + LexoSpacing.md
        y: LexoSpacing.md
        width: root.width - root.circleArea - 2 * LexoSpacing.md
        enabled: !root.isSelecting

        // Hidden once the live parts are made; it then keeps the values it last showed, so that a
        // row handed to the card no longer lays it out.
        LibraryWordCardStill {
            id: still

            objectName: "wordCardStill"
            visible: !root.live
            width: body.width
            face: root.face
            isSelecting: root.isSelecting
            onTabbedIn: forward => root.focusInto(forward)
            onPlayingChanged: {
                if (still.playing)
                    root.reach();
            }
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

    // Under the card's inside.
    Component {
        id: tintComponent

        Rectangle {
            objectName: "wordCardSelectedTint"
            z: -1
            width: root.width
            height: root.height
            radius: LexoRadius.md
            color: Qt.alpha(LexoColor.accentContainer, 0.6)
        }
    }

    // While selecting, the whole card is one tap area, the gaps included; Shift is read from the
    // click itself. The circle leads the card, in the room the inside leaves it.
    Component {
        id: selectingComponent

        MouseArea {
            objectName: "wordCardSelectArea"
            width: root.width
            height: root.height
            onClicked: mouse => root.selectTapped((mouse.modifiers & Qt.ShiftModifier) !== 0)

            Item {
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
    }

    Component {
        id: liveFace

        Column {
            width: body.width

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

    // The detail fades in while sliding down from the top.
    Component {
        id: detailComponent

        CaptureDetailBody {
            id: detailBody

            objectName: "wordCardDetail"
            width: body.width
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
                    target: detailBody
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
