pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Capture
import Lexo.Features.Groups

// The translate screen over one CaptureView: the timeline of finished turns, oldest at the top,
// with the live turn and the bottom spacer in the list's footer; the empty state or the load error
// instead of an empty timeline; the jump-to-latest button; the input dock; toasts above the dock;
// the group picker, the tag-systems sheet (made from `tagSystemsSheet`, none: chips do nothing) and
// the save and microphone alerts. The list keeps the newest content in view while the user stays
// near its bottom, following the scroll requests of a CaptureFollowDriver.
Item {
    id: root

    // The room kept under the empty state and the timeline's error panel.
    readonly property real statusFootGap: LexoSpacing.sm

    required property CaptureView view
    // A band at the top that the host lays its own parts over (the floating panel's scrim and
    // buttons): the timeline scrolls under it but rests below it, the newest turn included.
    property real topInset: 0
    // The top of that band where the host's controls stand (the floating panel's buttons): the
    // timeline begins below it, so that nothing of it ever passes under them.
    property real topClearance: 0
    // Made with {tags, contentType} (the word's lexicon tags as JSON objects and its kind) when a
    // card's tag chip is tapped; emits `dismissed()`.
    property Component tagSystemsSheet: null

    readonly property CaptureViewModel viewModel: root.view.viewModel
    readonly property bool timelineEmpty: root.viewModel.timelineModel.count === 0
    // The live turn shows a turn in progress or a failure; a finished turn lives in the timeline, so
    // that deleting the last one leaves the screen as empty as a first start.
    readonly property var liveTurn: root.view.liveTurn
    readonly property bool liveTurnShows: root.viewModel.state.isBusy || root.liveTurn.phase === CaptureView.Phase.failed
    readonly property bool emptyAndIdle: root.timelineEmpty && !root.liveTurnShows && !root.viewModel.awaitingSession && !root.viewModel.isLoadingTimeline
    readonly property bool showTimelineError: root.emptyAndIdle && root.viewModel.hasTimelineError
    readonly property bool showEmptyState: root.emptyAndIdle && !root.viewModel.hasTimelineError
    readonly property real liveTurnHeight: list.footerItem !== null ? (list.footerItem as CaptureTimelineFooter).liveTurnHeight : 0
    readonly property Component footerComponent: Qt.createComponent("CaptureTimelineFooter.qml")
    property real lastCardHeight: 0
    readonly property real spacerHeight: follow.viewportHeight >= 0 ? Math.max(0, follow.spacerHeight(root.viewModel.state, root.liveTurnHeight, root.lastCardHeight) - list.topMargin) : 0
    // The height at the screen's foot that the input dock takes: window corners (the sync status)
    // sit above it.
    readonly property real bottomInset: dock.height
    readonly property bool edgeFadeRuns: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
    // A scroll waiting for the next turn of the event loop, a CaptureFollowDriver.Scroll.
    property int pendingScroll: CaptureFollowDriver.Scroll.none

    function appearNow() {
        root.view.shown = true;
        root.view.appear();
        root.view.restoreTimeline();
        dock.focusInput();
    }

    function requestScroll(kind: int) {
        root.pendingScroll = root.pendingScroll === CaptureFollowDriver.Scroll.jump || kind === CaptureFollowDriver.Scroll.jump ? CaptureFollowDriver.Scroll.jump : CaptureFollowDriver.Scroll.animated;
        scrollLater.restart();
    }

    // Runs the pending scroll at the next turn of the event loop, once however many were asked for.
    Timer {
        id: scrollLater

        interval: 0
        onTriggered: root.runScroll()
    }

    function runScroll() {
        const kind = root.pendingScroll;
        root.pendingScroll = CaptureFollowDriver.Scroll.none;
        // A request made from the geometry of a wheel step that came before the list said it moves.
        if (kind === CaptureFollowDriver.Scroll.none || (list.moving && !scrollAnimation.running))
            return;
        list.forceLayout();
        if (kind === CaptureFollowDriver.Scroll.jump || LexoMotion.enter === null) {
            scrollAnimation.stop();
            list.positionViewAtEnd();
            return;
        }
        const from = list.contentY;
        list.positionViewAtEnd();
        const to = list.contentY;
        list.contentY = from;
        if (Math.abs(to - from) < 0.5)
            return;
        scrollAnimation.stop();
        scrollAnimation.from = from;
        scrollAnimation.to = to;
        scrollAnimation.start();
    }

    // Not while the list has no height yet (its window still being laid out): with the top inset in
    // its offset, such a list would read as scrolled away from its foot.
    function reportGeometry() {
        if (list.height <= 0)
            return;
        follow.geometryChanged(list.contentHeight, list.height, list.contentY - list.originY);
    }

    function reportPhase(phase: int) {
        follow.phaseChanged(phase, list.contentHeight, list.height, list.contentY - list.originY);
    }

    Component.onCompleted: {
        if (root.visible)
            root.appearNow();
        list.positionViewAtEnd();
    }
    Component.onDestruction: root.view.shown = false
    onVisibleChanged: {
        if (root.visible)
            root.appearNow();
        else
            root.view.shown = false;
    }

    CaptureFollowDriver {
        id: follow

        objectName: "followDriver"
        reduceMotion: LexoMotion.enter === null
        onScrollRequested: kind => root.requestScroll(kind)
    }

    Connections {
        target: root.viewModel

        function onSubmitTickChanged() {
            follow.submitTickChanged();
        }
        function onTimelineRevisionChanged() {
            follow.timelineRevisionChanged();
        }
    }

    Connections {
        target: root.view.floatingFocusCoordinator

        function onFocusTickChanged() {
            dock.focusInput();
            follow.focusTickChanged();
        }
    }

    // The tag sheet, shown while the view asks for it; closing it clears the request.
    LexoSheetSlot {
        owner: root
        sheet: root.tagSystemsSheet
        shown: root.view.tagSheet.shown
        properties: ({ wordTags: root.view.tagSheet.wordTags, contentType: root.view.tagSheet.contentType })
        onDismissed: root.view.tagSheet.close()
    }

    Timer {
        interval: 60000
        repeat: true
        running: root.visible
        onTriggered: root.view.refreshNow()
    }

    // MARK: timeline

    Item {
        id: timelineArea

        anchors.top: parent.top
        anchors.topMargin: root.topClearance
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: dock.top

        ListView {
            id: list

            objectName: "timelineList"
            anchors.fill: parent
            clip: true
            topMargin: Math.max(0, root.topInset - root.topClearance)
            boundsBehavior: Flickable.StopAtBounds
            // Nothing to move while the empty state shows: a press there reaches what lies below
            // (the floating panel's background, which moves the window).
            interactive: !root.emptyAndIdle
            model: root.viewModel.timelineModel
            ScrollBar.vertical: ScrollBar {}

            // Soft top and bottom edges: the list's own pixels fade out over 12 points, so the
            // window's background shows through them unchanged. Without a shader (the software
            // scene graph) the edges stay hard. An empty list draws nothing to fade and keeps no
            // window-sized layer.
            layer.enabled: root.edgeFadeRuns && list.height > 24 && (!root.timelineEmpty || root.liveTurnHeight > 0)
            layer.effect: ShaderEffect {
                objectName: "timelineEdgeFade"
                readonly property real edge: 12 / Math.max(list.height, 1)
                fragmentShader: "shaders/edgeFade.frag.qsb"
            }

            onContentHeightChanged: root.reportGeometry()
            onHeightChanged: root.reportGeometry()
            onContentYChanged: root.reportGeometry()
            onOriginYChanged: root.reportGeometry()
            // A drag or a wheel is the user's hand on the content (a wheel arrives as a flick
            // without a drag); the flick that follows runs out on its own.
            onMovementStarted: root.reportPhase(CaptureFollowDriver.Phase.tracking)
            onFlickStarted: {
                if (!list.dragging)
                    root.reportPhase(CaptureFollowDriver.Phase.tracking);
                root.reportPhase(CaptureFollowDriver.Phase.decelerating);
            }
            onMovementEnded: root.reportPhase(CaptureFollowDriver.Phase.idle)

            NumberAnimation {
                id: scrollAnimation

                target: list
                property: "contentY"
                duration: LexoMotion.enter ? LexoMotion.enter.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.enter ? LexoMotion.enter.bezierCurve : [0.2, 0, 0, 1, 1, 1]
                onStarted: root.reportPhase(CaptureFollowDriver.Phase.animating)
                onStopped: root.reportPhase(CaptureFollowDriver.Phase.idle)
            }

            delegate: Item {
                id: row

                required property int index
                required property var turn

                readonly property bool isLast: row.index === root.viewModel.timelineModel.count - 1
                readonly property real topInset: row.index === 0 ? -8 : hairline.height

                width: list.width
                height: Math.max(0, row.topInset + card.height)

                onIsLastChanged: {
                    if (row.isLast)
                        root.lastCardHeight = card.height;
                }

                HorizonHairline {
                    id: hairline

                    objectName: "turnHairline"
                    visible: row.index > 0
                    width: row.width
                }

                CaptureTurnCard {
                    id: card

                    objectName: "turnCard"
                    x: LexoSpacing.md
                    y: row.topInset
                    width: row.width - 2 * LexoSpacing.md
                    height: implicitHeight
                    view: root.view
                    turn: row.turn
                    tagSheetOffered: root.tagSystemsSheet !== null
                    onHeightChanged: {
                        if (row.isLast && root.lastCardHeight !== card.height)
                            root.lastCardHeight = card.height;
                    }
                    Component.onCompleted: {
                        if (row.isLast)
                            root.lastCardHeight = card.height;
                    }
                }
            }

            // The live slot, the bottom sentinel (the spacer) and the list's bottom inset.
            footer: root.footerComponent
        }

        Binding {
            target: list.footerItem
            property: "view"
            value: root.view
            when: list.footerItem !== null
        }
        Binding {
            target: list.footerItem
            property: "width"
            value: list.width
            when: list.footerItem !== null
        }
        Binding {
            target: list.footerItem
            property: "spacerHeight"
            value: root.spacerHeight
            when: list.footerItem !== null
        }

        LexoEmptyState {
            objectName: "captureEmptyState"
            visible: root.showEmptyState
            width: parent.width
            height: parent.height - root.statusFootGap
            variant: "brand"
            supporting: LexoTexts.text("capture.emptySupporting")
            keyboardHint: LexoTexts.text("capture.submitHint")
        }

        LexoErrorView {
            objectName: "timelineError"
            visible: root.showTimelineError
            width: parent.width
            height: parent.height - root.statusFootGap
            errorStyle: "panel"
            message: root.viewModel.timelineError.message
            suggestion: root.viewModel.timelineError.hint
            canRetry: root.viewModel.timelineError.retryable
            hasRetryAction: true
            onRetryTriggered: root.view.restoreTimeline()
        }

        // The pressable dims itself on a press: the fade and the scale sit on a holder around it.
        // Centred: it shows as soon as the newest turn sinks towards the foot, whose save mark and
        // delete control stand at the trailing edge, as every card's do.
        Item {
            id: jumpHolder

            readonly property bool shown: !follow.isNearBottom
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: LexoSpacing.sm
            width: 36
            height: 36
            visible: jumpHolder.opacity > 0
            opacity: jumpHolder.shown ? 1 : 0
            scale: jumpHolder.shown ? 1 : 0.8

            Behavior on opacity {
                enabled: LexoMotion.standard !== null

                NumberAnimation {
                    duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                }
            }
            Behavior on scale {
                enabled: LexoMotion.standard !== null

                NumberAnimation {
                    duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                }
            }

            LexoPressable {
                id: jump

                objectName: "jumpToLatestButton"
                anchors.fill: parent
                focusRadius: 18
                enabled: jumpHolder.shown
                Accessible.name: LexoTexts.text("capture.jumpToLatest")
                onClicked: follow.jumpToLatest()

                LexoGlass {
                    width: 36
                    height: 36
                    radius: width / 2

                    LexoSymbol {
                        anchors.centerIn: parent
                        symbol: "chevron.down"
                        size: 18
                        color: LexoColor.onSurfaceVariant
                    }
                }
            }
        }
    }

    CaptureInputDock {
        id: dock

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
        view: root.view
    }

    // Optional parts come through a Repeater of 0 or 1: a Loader refuses this file's bound components.
    Repeater {
        model: root.view.feedbackCenter !== null ? 1 : 0

        delegate: FeedbackHost {
            width: root.width
            height: root.height
            center: root.view.feedbackCenter
            bottomPadding: dock.height + LexoSpacing.sm
        }
    }

    // MARK: sheets and alerts

    Repeater {
        model: root.view.saveFlow.showingGroupPicker && root.view.saveFlow.groupPicker !== null ? 1 : 0

        delegate: Item {
            GroupPickerSheet {
                objectName: "captureGroupPicker"
                picker: root.view.saveFlow.groupPicker
                visible: true
            }
        }
    }

    LexoAlert {
        objectName: "saveErrorAlert"
        shown: root.view.saveFlow.hasSaveError
        title: LexoTexts.text("capture.saveFailed")
        message: root.view.saveFlow.saveError.message
        actions: [{ text: LexoTexts.text("common.ok"), role: "cancel" }]
        onDismissed: root.view.saveFlow.dismissSaveError()
    }

    LexoAlert {
        id: micAlert

        objectName: "micAlert"
        readonly property bool denied: root.view.voiceInput.error === VoiceInputController.Error.permissionDenied
        shown: root.view.voiceInput.error !== VoiceInputController.Error.none
        title: LexoTexts.text("capture.micTitle")
        message: LexoTexts.text(micAlert.denied ? "capture.micPermissionDenied" : "capture.recorderFailed")
        actions: micAlert.denied
            ? [{ text: LexoTexts.text("capture.openSystemSettings"), role: "default", action: () => root.view.voiceInput.openMicrophoneSettings() }, { text: LexoTexts.text("common.cancel"), role: "cancel" }]
            : [{ text: LexoTexts.text("common.ok"), role: "cancel" }]
        onDismissed: root.view.voiceInput.dismissError()
    }
}
