pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Library
import Lexo.Features.Practice

// The practice section: the drill of `mode` ("typing", "spelling" or "listening") over the ambient
// background. The typing drill shows its loading, group-picker and empty screens or the typing panel;
// the spelling and listening drills bring their own screens. The screen holds the peek and the pinned
// card of the typing drill, the popovers' flags and the stored preferences the drills share.
Item {
    id: root

    required property PracticeViewModel viewModel
    required property SpellingViewModel spellingViewModel
    required property ListeningViewModel listeningVM
    required property PracticePreferences preferences
    required property string mode

    property bool detailPeek: false
    property bool islandPinned: false
    // Set once the first appearance's load finished: layout changes animate only from then on.
    property bool hasAppeared: false

    readonly property int typingState: root.viewModel.sessionState
    readonly property bool engaged: root.mode === "typing"
        ? root.typingState === PracticeViewModel.State.typing && root.viewModel.recentlyTyping
        : root.mode === "spelling"
        ? root.spellingViewModel.state === SpellingViewModel.State.spelling && root.spellingViewModel.recentlyTyping
        : false

    readonly property bool listeningPlaying: root.listeningVM.isPlaying
    readonly property string listeningLoop: root.listeningVM.queueLoop
    readonly property bool listeningCanTransport: root.listeningVM.displayPhase === "ready"

    // Keys go back to the typing panel (after a row action, a closed popover, a list toggle).
    function focusTyping() {
        if (typingPanels.count > 0)
            (typingPanels.itemAt(0) as TypingPanel).takeFocus();
    }

    objectName: "practiceView"

    Component.onCompleted: {
        root.viewModel.start();
        root.noteAppeared();
    }
    onTypingStateChanged: root.noteAppeared()
    function noteAppeared() {
        if (root.typingState !== PracticeViewModel.State.loadingGroups)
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
        visible: root.mode === "typing"

        BusyIndicator {
            objectName: "practiceTypingSpinner"
            anchors.centerIn: parent
            width: 48
            height: 48
            visible: root.typingState === PracticeViewModel.State.loadingGroups
            running: visible
        }

        LexoEmptyState {
            objectName: "practiceNoLibrary"
            anchors.fill: parent
            visible: root.typingState === PracticeViewModel.State.pickingGroup && root.viewModel.availableGroups.length === 0
            fill: true
            symbol: "tray"
            title: LexoTexts.text("practice.typing.noLibraryTitle")
            supporting: LexoTexts.text("practice.typing.noLibrarySupporting")
        }

        Column {
            objectName: "practiceGroupPicker"
            anchors.centerIn: parent
            visible: root.typingState === PracticeViewModel.State.pickingGroup && root.viewModel.availableGroups.length > 0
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
                    groups: root.viewModel.availableGroups
                    selectedID: root.viewModel.selectedGroupID ?? ""
                    onPicked: group => root.viewModel.selectGroup(group.id)
                }
            }
        }

        // Nothing left to practise in the group: every item mastered, or none at all.
        LexoEmptyState {
            readonly property string groupName: root.viewModel.selectedGroupName ?? LexoTexts.text("practice.typing.thisLibrary")
            readonly property bool allMastered: root.viewModel.itemCount > 0

            objectName: "practiceTypingEmpty"
            anchors.fill: parent
            visible: root.typingState === PracticeViewModel.State.empty
            fill: true
            symbol: allMastered ? "checkmark" : "keyboard"
            title: LexoTexts.format(allMastered ? "practice.typing.allMasteredTitle" : "practice.typing.noItemsTitle", [groupName])
            supporting: LexoTexts.text(allMastered ? "practice.typing.allMasteredSupporting" : "practice.typing.noItemsSupporting")
            cta: ({ label: LexoTexts.text("practice.typing.chooseOtherGroup"), variant: "ghost" })
            onCtaTriggered: root.viewModel.backToGroupPicker()
        }

        Repeater {
            id: typingPanels

            model: root.mode === "typing" && root.typingState === PracticeViewModel.State.typing ? 1 : 0

            delegate: TypingPanel {
                width: typing.width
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
    }

    // The spelling drill's screen comes here.
    Item {
        id: spelling

        objectName: "practiceSpelling"
        anchors.fill: parent
        visible: root.mode === "spelling"

        LexoEmptyState {
            objectName: "practiceSpellingPlaceholder"
            anchors.fill: parent
            fill: true
            symbol: "pencil"
            title: LexoTexts.text("practice.spelling.placeholderTitle")
            supporting: LexoTexts.text("practice.spelling.placeholderSupporting")
        }
    }

    // The listening drill.
    Repeater {
        model: root.mode === "listening" ? 1 : 0

        delegate: ListeningView {
            objectName: "listeningView"
            width: root.width
            y: island.y + island.height
            height: root.height - y
            viewModel: root.listeningVM
            showItems: root.listeningVM.showItemsList
        }
    }

    // The listening island.
    Rectangle {
        id: island

        visible: root.mode === "listening"

        objectName: "practiceIsland"
        anchors.horizontalCenter: parent.horizontalCenter
        y: LexoSpacing.sm
        width: islandRow.implicitWidth + 2 * LexoSpacing.xs
        height: 44
        radius: height / 2
        color: "transparent"

        LexoGlass {
            anchors.fill: parent
            role: "island"
            radius: parent.radius
        }

        Row {
            id: islandRow

            anchors.centerIn: parent
            spacing: LexoSpacing.xxs

            LexoPressable {
                id: groupChip

                objectName: "practiceGroupChip"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: Math.min(groupLabel.implicitWidth, 160) + chevron.width + 2 * LexoSpacing.sm + LexoSpacing.xxs
                implicitHeight: 32
                focusRadius: 16
                enabled: !root.listeningVM.hasNoGroups
                Accessible.name: "选择词库：" + groupLabel.text
                ToolTip.visible: groupChip.hovered
                ToolTip.delay: 500
                ToolTip.text: "选择要听的词库"
                onClicked: groupPopover.open()

                LexoText {
                    id: groupLabel

                    x: LexoSpacing.sm
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 160)
                    text: root.listeningVM.selectedGroupName ?? "词库"
                    textStyle: LexoTextStyle.label
                    elide: Text.ElideRight
                    color: LexoColor.onSurface
                }
                LexoSymbol {
                    id: chevron

                    anchors.left: groupLabel.right
                    anchors.leftMargin: LexoSpacing.xxs
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.down"
                    size: 12
                    color: LexoColor.onSurfaceVariant
                }

                LexoPopover {
                    id: groupPopover

                    objectName: "practiceGroupPopover"
                    anchorItem: groupChip
                    width: 220

                    Column {
                        width: parent.width

                        Repeater {
                            model: root.listeningVM.availableGroups

                            delegate: LexoPressable {
                                id: groupRow

                                required property var modelData

                                objectName: "practiceGroupRow"
                                width: parent.width
                                implicitHeight: 32
                                Accessible.name: groupRow.modelData.name
                                onClicked: {
                                    groupPopover.close();
                                    if (groupRow.modelData.id !== root.listeningVM.selectedGroupID)
                                        root.listeningVM.startGroup(groupRow.modelData.id);
                                }

                                Rectangle {
                                    anchors.fill: parent
                                    radius: LexoRadius.sm
                                    color: groupRow.hovered ? Qt.alpha(LexoColor.onSurface, LexoState.hoverOpacity) : "transparent"
                                }
                                LexoText {
                                    x: LexoSpacing.xs
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 2 * LexoSpacing.xs
                                    text: groupRow.modelData.name
                                    elide: Text.ElideRight
                                    color: groupRow.modelData.id === root.listeningVM.selectedGroupID ? LexoColor.primary : LexoColor.onSurface
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 20
                color: LexoColor.divider
            }

            PracticeTransportButton {
                objectName: "transportPrevious"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "backward.fill"
                help: "上一个"
                enabled: root.listeningCanTransport
                onClicked: root.listeningVM.previous()
            }
            PracticeTransportButton {
                objectName: "transportPlay"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.listeningPlaying ? "pause.fill" : "play.fill"
                help: root.listeningPlaying ? "暂停" : "播放"
                symbolSize: 18
                enabled: root.listeningCanTransport
                onClicked: root.listeningVM.togglePlay()
            }
            PracticeTransportButton {
                objectName: "transportNext"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "forward.fill"
                help: "下一个"
                enabled: root.listeningCanTransport
                onClicked: root.listeningVM.next()
            }
            PracticeTransportButton {
                objectName: "transportLoop"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.listeningLoop === "single" ? "repeat.1" : "repeat"
                help: root.listeningLoop === "single" ? "单词循环" : root.listeningLoop === "queue" ? "列表循环" : "不循环"
                lit: root.listeningLoop !== "off"
                onClicked: root.listeningVM.cycleQueueLoop()
            }
            PracticeTransportButton {
                objectName: "transportShuffle"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "shuffle"
                help: root.listeningVM.shuffle ? "随机顺序：开" : "随机顺序：关"
                lit: root.listeningVM.shuffle
                onClicked: root.listeningVM.toggleShuffle()
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 20
                color: LexoColor.divider
            }

            PracticeTransportButton {
                objectName: "practiceListToggle"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "sidebar.right"
                help: root.listeningVM.showItemsList ? "隐藏词条列表" : "显示词条列表"
                lit: root.listeningVM.showItemsList && root.listeningVM.canShowItemsList
                enabled: root.listeningVM.canShowItemsList
                onClicked: root.listeningVM.showItemsList = !root.listeningVM.showItemsList
            }
            PracticeTransportButton {
                id: settingsButton

                objectName: "practiceSettingsButton"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.listeningVM.sleepTimerMinutes > 0 ? "moon" : "slider.horizontal.3"
                help: root.listeningVM.sleepTimerMinutes > 0 ? "磨耳朵设置 · 睡眠定时 " + root.listeningVM.sleepTimerMinutes + " 分钟" : "磨耳朵设置"
                lit: settingsPopover.opened
                onClicked: settingsPopover.opened ? settingsPopover.close() : settingsPopover.open()

                LexoPopover {
                    id: settingsPopover

                    objectName: "practiceSettingsPopover"
                    anchorItem: settingsButton
                    x: settingsButton.width - width
                    width: 380
                    padding: LexoSpacing.md

                    ListeningSettingsPanel {
                        objectName: "listeningSettingsPanel"
                        width: parent.width
                        config: root.listeningVM.config
                        sleepMinutes: root.listeningVM.sleepTimerMinutes
                        onChange: config => root.listeningVM.updateConfig(config)
                        onSleep: minutes => root.listeningVM.setSleepTimer(minutes)
                    }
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
