pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Practice

// The listening drill's main area: a spinner while the group or its first file loads, a failure view
// with a retry, the empty states, and the now-playing word's information panel beside the group's
// word list (mastered words in a section of their own, the playing word highlighted and kept in the
// middle). The transport lives in the host's toolbar; this screen installs no shortcuts.
Item {
    id: root

    readonly property real toastLift: 96

    required property ListeningViewModel viewModel
    required property bool showItems
    // Becomes true once the first appearance has run: the list's first toggle is not animated.
    property bool hasAppeared: false
    property real infoViewportHeight: 0

    readonly property int phase: root.viewModel.displayPhase
    // What the view lays out for the phase: the spinner while anything loads.
    enum Layout { Spinner, Failure, Empty, Playing }

    readonly property int layout: root.phase === ListeningViewModel.Phase.ready ? ListeningView.Layout.Playing
        : root.phase === ListeningViewModel.Phase.empty ? ListeningView.Layout.Empty
        : root.phase === ListeningViewModel.Phase.error ? ListeningView.Layout.Failure : ListeningView.Layout.Spinner
    readonly property bool hasNoGroups: root.viewModel.session.groups.length === 0
    readonly property string groupName: root.viewModel.session.selectedGroup.name || LexoTexts.text("practice.drill.thisLibrary")
    readonly property bool listShown: root.showItems
        && (root.layout === ListeningView.Layout.Playing || (root.layout === ListeningView.Layout.Empty && root.viewModel.wordCount > 0))

    // Each time the screen comes into view: load unless ready or already loading, then follow the
    // playing word's detail.
    function appear() {
        root.viewModel.loadIfNeeded();
        root.viewModel.refreshCurrentDetail();
        root.hasAppeared = true;
    }

    Component.onCompleted: if (root.visible) root.appear()
    onVisibleChanged: if (root.visible) root.appear()

    Connections {
        target: root.viewModel
        function onCurrentUnitIdChanged() {
            root.viewModel.refreshCurrentDetail();
            list.follow(root.hasAppeared);
        }
    }
    Connections {
        target: root.viewModel.session
        // Signed out here: the drill loads the next account's library, as it does on coming into view.
        function onNextAccountLoaded() {
            if (root.visible)
                root.appear();
        }
    }

    LexoSpinner {
        objectName: "listeningSpinner"
        anchors.centerIn: parent
        width: 48
        height: 48
        visible: root.layout === ListeningView.Layout.Spinner
        running: visible
    }

    Column {
        objectName: "listeningFailure"
        anchors.centerIn: parent
        spacing: LexoSpacing.md
        visible: root.layout === ListeningView.Layout.Failure

        LexoText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: LexoTexts.text("practice.listening.loadFailed")
            textStyle: LexoTextStyle.titleEmphasis
            color: LexoColor.onSurface
        }
        LexoText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: LexoTexts.text("practice.listening.loadFailedHint")
            color: LexoColor.onSurfaceVariant
        }
        LexoButton {
            objectName: "listeningRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: LexoTexts.text("common.retry")
            onClicked: {
                if (root.viewModel.session.selectedGroup.id.length > 0)
                    root.viewModel.session.select(root.viewModel.session.selectedGroup.id);
                else
                    root.viewModel.session.reload();
            }
        }
    }

    // The playing and empty layouts: the main column and, on the trailing side, the word list.
    Item {
        id: main

        anchors.fill: parent
        anchors.rightMargin: panel.width
        visible: root.layout === ListeningView.Layout.Playing || root.layout === ListeningView.Layout.Empty

        LexoEmptyState {
            readonly property bool sessionMissing: root.hasNoGroups && root.viewModel.session.missingSession.code.length > 0

            objectName: "listeningEmpty"
            anchors.fill: parent
            visible: root.layout === ListeningView.Layout.Empty
            fill: true
            symbol: sessionMissing ? "exclamationmark.triangle" : root.hasNoGroups || root.viewModel.wordCount === 0 ? "tray" : "checkmark"
            title: sessionMissing ? root.viewModel.session.missingSession.message : root.hasNoGroups ? LexoTexts.text("practice.drill.noLibraryTitle")
                : root.viewModel.wordCount === 0 ? LexoTexts.format("practice.listening.noWordsTitle", [root.groupName])
                : LexoTexts.format("practice.drill.allMasteredTitle", [root.groupName])
            supporting: sessionMissing ? root.viewModel.session.missingSession.hint : LexoTexts.text(root.hasNoGroups ? "practice.drill.noLibrarySupporting"
                : root.viewModel.wordCount === 0 ? "practice.listening.noWordsSupporting"
                : "practice.listening.allMasteredSupporting")
        }

        // The now-playing column.
        Flickable {
            id: info

            objectName: "listeningInfo"
            visible: root.layout === ListeningView.Layout.Playing && root.viewModel.currentWord.isValid
            x: Math.max(LexoSpacing.lg, (main.width - width) / 2)
            y: LexoSpacing.lg + 58 + LexoSpacing.lg
            width: Math.min(520, main.width - 2 * LexoSpacing.lg)
            height: main.height - y - LexoSpacing.lg
            contentWidth: width
            contentHeight: infoStack.height
            clip: true
            boundsBehavior: info.contentHeight > info.height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
            onHeightChanged: root.infoViewportHeight = info.height
            Component.onCompleted: root.infoViewportHeight = info.height
            ScrollBar.vertical: ScrollBar {
                policy: info.contentHeight > info.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            Item {
                id: infoStack

                width: info.width
                height: Math.max(infoColumn.implicitHeight,
                    root.infoViewportHeight > 0 ? root.infoViewportHeight * 0.84 : 0)

                Column {
                    id: infoColumn

                    width: parent.width
                    y: (parent.height - implicitHeight) / 2
                    spacing: LexoSpacing.sm

                    LexoPressable {
                        id: archiveChip

                        objectName: "listeningArchiveChip"
                        anchors.right: parent.right
                        implicitWidth: archiveLabel.implicitWidth + 2 * LexoSpacing.sm
                        implicitHeight: archiveLabel.implicitHeight + 2 * LexoSpacing.xxs
                        focusRadius: height / 2
                        Accessible.name: LexoTexts.text("practice.listening.archiveName")
                        toolTip: LexoTexts.text("practice.listening.archiveHelp")
                        onClicked: {
                            const word = root.viewModel.currentWord;
                            if (word.isValid)
                                root.viewModel.toggleMastered(word.id);
                        }

                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: "transparent"
                            border.width: 1
                            border.color: LexoColor.primary
                        }
                        Row {
                            id: archiveLabel

                            x: LexoSpacing.sm
                            y: LexoSpacing.xxs
                            spacing: LexoSpacing.xxs

                            LexoSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "archivebox"
                                size: 12
                                color: LexoColor.primary
                            }
                            LexoText {
                                text: LexoTexts.text("practice.listening.archive")
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.primary
                            }
                        }
                    }

                    // One panel while there is a word, kept from word to word: a new word changes
                    // what it shows, not its items.
                    Repeater {
                        model: root.viewModel.currentWord.isValid ? 1 : 0

                        delegate: SpellingInfoView {
                            objectName: "listeningInfoPanel"
                            width: infoColumn.width
                            word: root.viewModel.currentWord
                            detail: root.viewModel.currentDetail
                            onSpeak: text => root.viewModel.speak(text)
                        }
                    }
                }
            }
        }
    }

    // The word list, entering and leaving from the trailing edge.
    DrillItemsColumn {
        id: panel

        objectName: "listeningListPanel"
        anchors.right: parent.right
        height: parent.height
        shown: root.listShown
        hasAppeared: root.hasAppeared

        Item {
            anchors.fill: parent

            LexoGlass {
                anchors.fill: parent
                role: "floating"
                radius: LexoRadius.lg
            }

            PracticeListHeader {
                id: header

                objectName: "listeningListHeader"
                width: parent.width
                mastered: root.viewModel.masteredCount
                total: root.viewModel.wordCount
            }

            ListView {
                id: list

                property bool scrolled: false

                // Centres the playing word's row; animated after the first show.
                function follow(animated: bool) {
                    const id = root.viewModel.currentUnitId;
                    if (id.length === 0 || !list.visible)
                        return;
                    const index = root.viewModel.words.indexOfItem(id);
                    if (index < 0)
                        return;
                    const from = list.contentY;
                    list.positionViewAtIndex(index, ListView.Center);
                    const to = list.contentY;
                    if (!animated || LexoMotion.quick === null || from === to)
                        return;
                    list.contentY = from;
                    centring.from = from;
                    centring.to = to;
                    centring.duration = LexoMotion.quick.durationMs;
                    centring.restart();
                }

                objectName: "listeningWordList"
                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                clip: true
                topMargin: LexoSpacing.sm
                bottomMargin: LexoSpacing.sm
                model: root.viewModel.words
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }
                onVisibleChanged: if (visible) followLater.restart()
                Component.onCompleted: followLater.restart()

                // After the rows are laid out, without animation.
                Timer {
                    id: followLater

                    interval: 0
                    onTriggered: list.follow(false)
                }

                NumberAnimation {
                    id: centring

                    target: list
                    property: "contentY"
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: LexoMotion.quick ? LexoMotion.quick.bezierCurve : []
                }

                // A new order (shuffle turned on or off) carries the rows to their places.
                move: Transition {
                    enabled: LexoMotion.standard !== null

                    PracticeStandardAnimation {
                        property: "y"
                    }
                }
                moveDisplaced: Transition {
                    enabled: LexoMotion.standard !== null

                    PracticeStandardAnimation {
                        property: "y"
                    }
                }

                delegate: ListeningWordRow {
                    width: list.width
                    viewModel: root.viewModel
                }
            }
        }
    }

    Repeater {
        model: root.viewModel.feedbackCenter ? [root.viewModel.feedbackCenter] : []

        delegate: FeedbackHost {
            id: toasts

            required property FeedbackCenter modelData

            objectName: "listeningToasts"
            width: root.width
            height: root.height
            center: toasts.modelData
            bottomPadding: root.toastLift
        }
    }
}
