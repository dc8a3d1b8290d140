pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.DesignSystem.Ambient
import Lexo.Features.Library
import Lexo.Features.Practice
import Lexo.Features.Shell

// The practice section: the drill of `mode` (the router's `AppRouter.Drill`) over the ambient
// background. The typing drill shows its loading, group-picker and empty screens or the typing panel;
// the spelling and listening drills bring their own screens. The screen holds the peek and the pinned
// card of the typing drill, the popovers' flags and the stored preferences the drills share.
Item {
    id: root

    required property PracticeViewModel viewModel
    required property SpellingViewModel spellingViewModel
    required property ListeningViewModel listeningVM
    required property PracticePreferences preferences
    required property int mode

    property bool detailPeek: false
    property bool islandPinned: false
    // The spelling layout editor is shown.
    property bool showingInfoSheet: false
    // Set once the first appearance's load finished: layout changes animate only from then on.
    property bool hasAppeared: false

    readonly property int typingState: root.viewModel.session.state
    readonly property bool engaged: root.mode === AppRouter.Drill.typing
        ? root.typingState === DrillSession.State.running && root.viewModel.recentlyTyping
        : root.mode === AppRouter.Drill.spelling
        ? root.spellingViewModel.session.state === DrillSession.State.running && root.spellingViewModel.recentlyTyping
        : false

    // Keys go back to the typing panel (after a row action, a closed popover, a list toggle); without
    // one (the group picker, every item mastered) to the typing drill's area, where Ctrl+Tab finds the
    // list.
    function focusTyping() {
        if (typingPanels.count > 0)
            (typingPanels.itemAt(0) as TypingPanel).takeFocus();
        else if (root.mode === AppRouter.Drill.typing)
            typing.forceActiveFocus();
    }

    objectName: "practiceView"

    Component.onCompleted: {
        root.viewModel.session.start();
        root.noteAppeared();
    }
    onTypingStateChanged: {
        root.noteAppeared();
        // The panel took the keys with it.
        if (root.typingState !== DrillSession.State.running)
            root.focusTyping();
    }
    function noteAppeared() {
        if (root.typingState !== DrillSession.State.loadingGroups)
            root.hasAppeared = true;
    }
    onModeChanged: root.detailPeek = false
    onIslandPinnedChanged: {
        if (root.islandPinned)
            root.viewModel.loadDetailForCurrentItem();
        else
            root.viewModel.clearDetail();
    }

    Connections {
        target: root.preferences
        function onWordOrderChanged() {
            root.viewModel.reloadItems();
            root.spellingViewModel.reloadItems();
        }
        function onRepeatCountChanged() {
            root.viewModel.restartStream();
        }
        function onShowItemsListChanged() {
            root.focusTyping();
        }
    }
    Connections {
        target: root.spellingViewModel
        function onRoundsCompletedChanged() {
            root.viewModel.emitMilestone();
        }
    }
    // Signed out here: the typing drill starts again on the next account's library, as it does when
    // the screen first shows.
    Connections {
        target: root.viewModel.session
        function onNextAccountLoaded() {
            root.viewModel.session.start();
        }
    }

    AmbientBackgroundView {
        objectName: "practiceAmbient"
        anchors.fill: parent
        style: root.preferences.ambientStyleRaw
        engaged: root.engaged
        responder: root.viewModel.ambientResponder
    }

    // The typing drill.
    Item {
        id: typing

        objectName: "practiceTyping"
        anchors.fill: parent
        visible: root.mode === AppRouter.Drill.typing

        // The typing panel takes Tab for its peek, so Ctrl+Tab (with Shift too) moves the keys between
        // the panel and the item list's rows, both ways; Escape in the list gives them back to the
        // panel. Both come here unhandled from the panel and from the rows.
        Keys.onPressed: event => {
            const chain = (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                && (event.modifiers & Qt.ControlModifier);
            const leaving = itemsColumn.listFocused && (chain || event.key === Qt.Key_Escape);
            if (leaving)
                root.focusTyping();
            event.accepted = leaving || chain && itemsColumn.focusList();
        }

        // The loading, no-library, group-picker and nothing-to-practise screens are made only in their
        // state: while the user types, none of them is in the scene the renderer walks on every frame.
        Repeater {
            // Only builds: its delegate lies in its parent, so the repeater itself stays out of the
            // scene graph.
            visible: false

            model: root.typingState === DrillSession.State.loadingGroups ? 1 : 0

            delegate: LexoSpinner {
                objectName: "practiceTypingSpinner"
                anchors.centerIn: parent
                width: 48
                height: 48
                running: visible
            }
        }

        Repeater {
            visible: false

            model: root.typingState === DrillSession.State.pickingGroup && root.viewModel.session.groups.length === 0 ? 1 : 0

            delegate: LexoEmptyState {
                objectName: "practiceNoLibrary"
                anchors.fill: parent
                fill: true
                symbol: "tray"
                title: LexoTexts.text("practice.drill.noLibraryTitle")
                supporting: LexoTexts.text("practice.drill.noLibrarySupporting")
            }
        }

        Repeater {
            visible: false

            model: root.typingState === DrillSession.State.pickingGroup && root.viewModel.session.groups.length > 0 ? 1 : 0

            delegate: Column {
                objectName: "practiceGroupPicker"
                anchors.centerIn: parent
                spacing: LexoSpacing.lg

                LexoText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: LexoTexts.text("practice.typing.pickGroup")
                    textStyle: LexoTextStyle.titleEmphasis
                    color: LexoColor.onSurfaceVariant
                }
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: pickerList.implicitWidth
                    height: pickerList.implicitHeight

                    LexoShadowView {
                        anchors.fill: parent
                        cornerRadius: LexoRadius.lg
                        shadow: LexoShadow.small
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: LexoRadius.lg
                        color: LexoColor.surfaceContainerLowest
                    }
                    GroupChipDropdown {
                        id: pickerList

                        objectName: "practiceGroupPickerList"
                        anchors.fill: parent
                        groups: root.viewModel.session.groups
                        selectedID: root.viewModel.session.selectedGroup.id
                        onPicked: group => root.viewModel.session.select(group.id)
                    }
                }
            }
        }

        // Nothing left to practise in the group: every item mastered, or none at all.
        Repeater {
            visible: false

            model: root.typingState === DrillSession.State.empty ? 1 : 0

            delegate: LexoEmptyState {
                readonly property string groupName: root.viewModel.session.selectedGroup.name || LexoTexts.text("practice.drill.thisLibrary")
                readonly property bool allMastered: root.viewModel.itemCount > 0

                objectName: "practiceTypingEmpty"
                width: typing.width - itemsColumn.width
                height: typing.height
                fill: true
                symbol: allMastered ? "checkmark" : "keyboard"
                title: LexoTexts.format(allMastered ? "practice.drill.allMasteredTitle" : "practice.drill.noItemsTitle", [groupName])
                supporting: LexoTexts.text(allMastered ? "practice.drill.allMasteredSupporting" : "practice.drill.noItemsSupporting")
                cta: ({ label: LexoTexts.text("practice.drill.chooseOtherGroup"), variant: "ghost" })
                onCtaTriggered: root.viewModel.session.leave()
            }
        }

        Repeater {
            id: typingPanels

            visible: false
            model: root.mode === AppRouter.Drill.typing && root.typingState === DrillSession.State.running ? 1 : 0

            delegate: TypingPanel {
                width: typing.width - itemsColumn.width
                height: typing.height
                viewModel: root.viewModel
                preferences: root.preferences
                detailPeek: root.detailPeek
                islandPinned: root.islandPinned
                hasAppeared: root.hasAppeared
                onPeekRequested: value => root.detailPeek = value
                onPinRequested: value => root.islandPinned = value
            }
        }

        PracticeItemsColumn {
            id: itemsColumn

            anchors.right: parent.right
            height: parent.height
            viewModel: root.viewModel
            shown: root.preferences.showItemsList && (root.typingState === DrillSession.State.running
                || root.typingState === DrillSession.State.empty && root.viewModel.itemCount > 0)
            hasAppeared: root.hasAppeared
            onInteracted: root.focusTyping()
        }
    }

    // The spelling drill, made while it is shown.
    Repeater {
        id: spellingViews

        visible: false
        model: root.mode === AppRouter.Drill.spelling ? 1 : 0

        delegate: SpellingView {
            objectName: "spellingView"
            width: root.width
            height: root.height
            viewModel: root.spellingViewModel
            showItems: root.preferences.showItemsList
        }
    }

    // The listening drill.
    Repeater {
        visible: false
        model: root.mode === AppRouter.Drill.listening ? 1 : 0

        delegate: ListeningView {
            objectName: "listeningView"
            width: root.width
            height: root.height
            viewModel: root.listeningVM
            showItems: root.preferences.showItemsList
        }
    }

    PracticeIslandRow {
        width: root.width
        mode: root.mode
        viewModel: root.viewModel
        spellingViewModel: root.spellingViewModel
        listeningVM: root.listeningVM
        preferences: root.preferences
        hasAppeared: root.hasAppeared
        detailPeek: root.detailPeek
        listeningPlaying: root.listeningVM.isPlaying
        listeningShuffle: root.listeningVM.shuffle
        listeningLoop: root.listeningVM.queueLoop
        listeningCanShowList: root.listeningVM.canShowItemsList
        onPreviousRequested: root.listeningVM.previous()
        onPlayPauseRequested: root.listeningVM.togglePlay()
        onNextRequested: root.listeningVM.next()
        onShuffleToggled: root.listeningVM.toggleShuffle()
        onLoopCycled: root.listeningVM.cycleQueueLoop()
        onInteracted: root.focusTyping()
        onInfoSheetRequested: root.showingInfoSheet = true
    }

    // The spelling layout editor, made anew for each showing; a rename still open is stored as it goes.
    Repeater {
        visible: false
        model: root.showingInfoSheet ? 1 : 0

        delegate: Item {
            LexoSheetHost {
                id: infoSheetHost

                objectName: "spellingInfoSheetHost"
                onAboutToHide: infoSheet.finishEditing()
                onDismissed: {
                    root.showingInfoSheet = false;
                    if (spellingViews.count > 0)
                        (spellingViews.itemAt(0) as SpellingView).focusField();
                }

                SpellingInfoSheet {
                    id: infoSheet

                    configsJSON: root.spellingViewModel.settings.infoLayoutJSON
                    tagPrefs: root.spellingViewModel.cardTags.value
                    onConfigsJSONEdited: json => root.spellingViewModel.settings.infoLayoutJSON = json
                    onSpeak: text => root.spellingViewModel.speak(text)
                    onDismissed: infoSheetHost.close()
                }
            }
        }
    }

    FeedbackHost {
        objectName: "practiceFeedback"
        anchors.fill: parent
        center: root.viewModel.feedbackCenter
        visible: root.viewModel.feedbackCenter !== null
    }
}
