pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice
import Lexo.Features.Practice.Keyboard

// The typing drill's main column: the streamed lines (with the pinned detail card over them, below
// the line being typed, which the lines then hold high), the on-screen keyboard and the shortcut
// hint. It holds the drill's keyboard focus, without an input
// method, and its `TypingKeys` turn every key into a drill action; the peek and the pin belong to the
// practice screen, which the panel asks to change them.
FocusScope {
    id: root

    required property PracticeViewModel viewModel
    required property PracticePreferences preferences
    property bool detailPeek: false
    property bool islandPinned: false
    property bool hasAppeared: false
    // The band above the lines that the toolbar island floats over.
    readonly property real islandBand: 58
    readonly property real edgePadding: LexoSpacing.lg
    // The pinned card shows: the island's pin is on and there is an item to show.
    readonly property bool cardShown: root.islandPinned && root.viewModel.currentItem.isValid
    // The card is still made: it shows, or it has not yet faded out.
    property bool cardKept: false
    // Read from the settings once, then as they change: not on every key.
    readonly property bool keySound: root.preferences.keySound
    // The band between the lines and the keyboard (or the shortcut row, where the keyboard is hidden)
    // where the drill's notices stand, covering neither.
    readonly property real noticeBand: 48
    // How far above the panel's bottom edge the drill's notices stand: just over the keyboard.
    readonly property real noticeClearance: root.height - keyboardFrame.y + LexoSpacing.xs

    signal peekRequested(bool value)
    signal pinRequested(bool value)

    // Keys reach the panel again (after a click elsewhere on the screen, a closed popover …).
    function takeFocus() {
        root.forceActiveFocus();
    }

    objectName: "typingPanel"
    focus: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: LexoTexts.text("practice.typing.panelName")
    // Tab is the peek here, so the item list's rows are reached with Ctrl+Tab (the practice screen).
    Accessible.description: LexoTexts.text("practice.typing.listKeysHelp")

    onCardShownChanged: {
        if (root.cardShown)
            root.cardKept = true;
    }
    onActiveFocusChanged: {
        if (!root.activeFocus)
            root.peekRequested(false);
    }
    Component.onCompleted: root.takeFocus()

    Connections {
        target: root.viewModel.session
        function onSelectedGroupChanged() {
            root.takeFocus();
        }
    }
    Connections {
        target: root.viewModel
        function onCurrentItemIDChanged() {
            if (root.islandPinned)
                root.viewModel.loadDetailForCurrentItem();
        }
    }

    TypingKeys {
        target: root
        viewModel: root.viewModel
        detailPeek: root.detailPeek
        islandPinned: root.islandPinned
        keySound: root.keySound
        onPeekRequested: value => root.peekRequested(value)
        onPinRequested: value => root.pinRequested(value)
    }

    // A click anywhere on the panel gives it the keys.
    TapHandler {
        onTapped: root.takeFocus()
    }

    Item {
        id: stack

        objectName: "typingStreamArea"
        x: root.edgePadding
        y: root.edgePadding + root.islandBand
        width: root.width - 2 * root.edgePadding
        height: Math.max(0, keyboardFrame.y - LexoSpacing.md - root.noticeBand - stack.y)

        TypingStreamView {
            id: stream

            objectName: "typingStream"
            anchors.fill: parent
            practice: root.viewModel
            hInset: 32
            holdsLineHigh: root.cardShown
            onLineWidth: characters => root.viewModel.lineWidthChanged(characters)
            onJumpToLine: line => {
                root.viewModel.jumpToLine(line);
                root.takeFocus();
            }
        }
    }

    // The pinned detail card over the lines (and the keyboard, when it is taller), under the line
    // being typed so that it stays in sight, fading and growing in as it opens. It is made as it opens and let go once it has faded out: while the
    // user types without it, none of its parts is in the scene the renderer walks on every frame.
    Repeater {
        // Only builds: its delegate lies in its parent, so the repeater itself stays out of the
        // scene graph.
        visible: false

        model: root.cardShown || root.cardKept ? 1 : 0

        delegate: PracticeDetailCard {
            id: card

            // Set once the card is made, so that it fades and grows in from nothing.
            property bool entered: false
            readonly property bool shown: card.entered && root.cardShown

            x: (root.width - card.width) / 2
            y: stack.y + stream.heldLineBottom + LexoSpacing.xs
            z: 1
            availableHeight: Math.max(0, root.height - card.y - root.edgePadding)
            item: root.viewModel.currentItem
            detail: root.viewModel.currentDetail
            tagPrefs: root.viewModel.cardTags.value
            opacity: card.shown ? 1 : 0
            scale: card.shown ? 1 : 0.96
            visible: card.opacity > 0
            transformOrigin: Item.Top
            Component.onCompleted: {
                card.entered = true;
                if (!root.cardShown)
                    root.cardKept = false;
            }
            onOpacityChanged: {
                // The fade may end while the panel is being torn down, when `root` no longer resolves.
                if (card.opacity === 0 && root && !root.cardShown)
                    root.cardKept = false;
            }
            onClose: {
                root.pinRequested(false);
                root.takeFocus();
            }
            onSpeak: text => root.viewModel.speak(text)

            Behavior on opacity {
                enabled: LexoMotion.standard !== null
                PracticeStandardAnimation {}
            }
            Behavior on scale {
                enabled: LexoMotion.standard !== null
                PracticeStandardAnimation {}
            }
        }
    }

    Item {
        id: keyboardFrame

        readonly property real side: LexoSpacing.xs

        x: root.edgePadding + keyboardFrame.side
        y: hint.y - LexoSpacing.md - keyboardFrame.height
        width: root.width - 2 * (root.edgePadding + keyboardFrame.side)
        height: root.preferences.showKeyboard ? keyboard.implicitHeight + keyboardFrame.side : 0
        visible: root.preferences.showKeyboard

        OnScreenKeyboardView {
            id: keyboard

            objectName: "typingKeyboard"
            width: parent.width
            height: keyboard.implicitHeight
            nextTarget: root.viewModel.nextKeyTarget
            showHands: root.preferences.showHands
        }
    }

    LexoText {
        id: hint

        objectName: "typingHint"
        x: root.edgePadding
        y: root.height - root.edgePadding - hint.height
        width: root.width - 2 * root.edgePadding
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: LexoTexts.text("practice.typing.hint")
        textStyle: LexoTextStyle.caption
        color: LexoColor.mutedText
    }
}
