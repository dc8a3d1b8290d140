pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.DesignSystem.Ambient
import Lexo.Features.Practice
import Lexo.Features.Shell

// The practice section: the drill the host shows (the router's `AppRouter.Drill`) over the ambient
// background, with the toolbar island on top. The typing drill brings its screen (its state screens or
// the typing panel, with its item list), as do the spelling and listening drills. The screen holds
// the peek and the pinned card of the typing drill and the popovers' flags; the drills, the stored
// preferences they share and the background's responder are the host's.
Item {
    id: root

    required property PracticeHost host
    readonly property PracticeViewModel viewModel: root.host.typing
    readonly property SpellingViewModel spellingViewModel: root.host.spelling
    readonly property ListeningViewModel listeningVM: root.host.listening
    readonly property PracticePreferences preferences: root.host.preferences
    readonly property int mode: root.host.mode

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

    // Keys go back to the typing drill (after a row action, a closed popover, a list toggle).
    function focusTyping() {
        if (root.mode === AppRouter.Drill.typing)
            typing.focusTyping();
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
        function onShowItemsListChanged() {
            root.focusTyping();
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
        responder: root.host.ambientResponder
    }

    TypingView {
        id: typing

        anchors.fill: parent
        viewModel: root.viewModel
        preferences: root.preferences
        typingState: root.typingState
        shown: root.mode === AppRouter.Drill.typing
        detailPeek: root.detailPeek
        islandPinned: root.islandPinned
        hasAppeared: root.hasAppeared
        onPeekRequested: value => root.detailPeek = value
        onPinRequested: value => root.islandPinned = value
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
        listeningShuffle: root.listeningVM.config.shuffle
        listeningLoop: root.listeningVM.config.queueLoop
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

    // The typing drill's toasts, over its panel and above its shortcut row (a sound that could not
    // sound says so here).
    FeedbackHost {
        objectName: "practiceFeedback"
        width: root.mode === AppRouter.Drill.typing ? typing.noticeWidth : root.width
        height: root.height
        bottomPadding: root.mode === AppRouter.Drill.typing ? typing.noticeClearance : LexoSpacing.sm
        center: root.viewModel.feedbackCenter
        visible: root.viewModel.feedbackCenter !== null
    }
}
