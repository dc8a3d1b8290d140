pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Library
import Lexo.Features.Practice
import Lexo.Features.Shell

// The practice screen's toolbar island, centred at the top (left of the item list while it shows):
// the drill's status (typing speed and focus timer, spelling progress, or the listening transport),
// the group switcher, and word order, item list and settings. The listening transport's state comes in as inputs and its buttons go out as
// signals; the popovers' choices go to the drill of the mode.
Item {
    id: root

    readonly property real transportGap: 2
    // The drill, an `AppRouter.Drill`.
    required property int mode
    required property PracticeViewModel viewModel
    required property SpellingViewModel spellingViewModel
    required property ListeningViewModel listeningVM
    required property PracticePreferences preferences
    property bool hasAppeared: false
    // The typing drill's peek (Tab held) shows in place of the group switcher.
    property bool detailPeek: false
    property bool listeningPlaying: false
    property bool listeningShuffle: false
    property int listeningLoop: ListeningSettings.QueueLoop.off
    property bool listeningCanShowList: true

    readonly property real listColumn: 308

    readonly property DrillSession activeSession: root.mode === AppRouter.Drill.typing ? root.viewModel.session
        : root.mode === AppRouter.Drill.spelling ? root.spellingViewModel.session : root.listeningVM.session
    readonly property string groupName: root.activeSession.selectedGroup.name

    signal previousRequested
    signal playPauseRequested
    signal nextRequested
    signal shuffleToggled
    signal loopCycled
    // A popover closed or a toggle was used: the keys go back to the drill.
    signal interacted
    // The spelling settings' edit chip: the layout editor is to be shown.
    signal infoSheetRequested

    objectName: "practiceIslandRow"
    height: island.height + LexoSpacing.sm

    PracticeToolbarIsland {
        id: island

        objectName: "practiceIsland"
        y: LexoSpacing.sm
        x: {
            const room = root.width - 2 * LexoSpacing.lg - (root.preferences.showItemsList ? root.listColumn : 0);
            return LexoSpacing.lg + Math.max(0, (room - island.width) / 2);
        }

        Behavior on x {
            enabled: root.hasAppeared && LexoMotion.standard !== null
            NumberAnimation {
                duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : []
            }
        }

        // Leading: the drill's status.
        Repeater {
            model: root.mode === AppRouter.Drill.typing ? 1 : 0
            delegate: PracticeStatsStrip {
                objectName: "practiceStatsStrip"
                viewModel: root.viewModel
            }
        }
        Repeater {
            model: root.mode === AppRouter.Drill.spelling ? 1 : 0
            delegate: SpellingProgressStrip {
                objectName: "spellingProgressStrip"
                active: root.spellingViewModel.activeCount
                correct: root.spellingViewModel.correctThisRoundCount
                total: root.spellingViewModel.totalCount
                roundsCompleted: root.spellingViewModel.roundsCompleted
            }
        }
        Repeater {
            model: root.mode === AppRouter.Drill.listening ? 1 : 0
            delegate: Row {
                objectName: "listeningTransport"
                spacing: root.transportGap

                PracticeIslandButton {
                    objectName: "transportShuffle"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "shuffle"
                    active: root.listeningShuffle
                    help: LexoTexts.text(root.listeningShuffle ? "practice.island.shuffleOff" : "practice.island.shuffleOn")
                    onClicked: root.shuffleToggled()
                }
                PracticeIslandButton {
                    objectName: "transportPrevious"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "backward.fill"
                    tone: PracticeIslandButton.Tone.Transport
                    help: LexoTexts.text("practice.island.previous")
                    onClicked: root.previousRequested()
                }
                PracticeIslandButton {
                    objectName: "transportPlay"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: root.listeningPlaying ? "pause.fill" : "play.fill"
                    tone: PracticeIslandButton.Tone.PrimaryAction
                    help: LexoTexts.text(root.listeningPlaying ? "practice.island.pause" : "practice.island.play")
                    onClicked: root.playPauseRequested()
                }
                PracticeIslandButton {
                    objectName: "transportNext"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "forward.fill"
                    tone: PracticeIslandButton.Tone.Transport
                    help: LexoTexts.text("practice.island.next")
                    onClicked: root.nextRequested()
                }
                PracticeIslandButton {
                    objectName: "transportLoop"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: root.listeningLoop === ListeningSettings.QueueLoop.single ? "repeat.1" : "repeat"
                    active: root.listeningLoop !== ListeningSettings.QueueLoop.off
                    help: LexoTexts.text(root.listeningLoop === ListeningSettings.QueueLoop.single ? "practice.island.loopSingle"
                        : root.listeningLoop === ListeningSettings.QueueLoop.queue ? "practice.island.loopQueue" : "practice.island.loopOff")
                    onClicked: root.loopCycled()
                }
            }
        }

        center: [
            LexoGroupChip {
                id: groupChip

                objectName: "practiceGroupChip"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                visible: !(root.mode === AppRouter.Drill.typing && root.detailPeek)
                label: root.groupName ? root.groupName : LexoTexts.text("practice.island.inbox")
                // Without a library there is nothing to switch to, and no empty popover.
                enabled: root.activeSession.groups.length > 0
                trailingSymbol: groupChip.enabled ? "chevron.down" : ""
                isActive: true
                surface: "onGlass"
                toolTip: LexoTexts.text("practice.island.switchGroup")
                onClicked: switcher.open()

                LexoPopover {
                    id: switcher

                    objectName: "practiceGroupPopover"
                    anchorItem: groupChip
                    padding: 0
                    onClosed: root.interacted()

                    GroupChipDropdown {
                        objectName: "practiceGroupSwitcher"
                        groups: root.activeSession.groups
                        selectedID: root.activeSession.selectedGroup.id
                        onPicked: group => {
                            const session = root.activeSession;
                            switcher.close();
                            session.select(group.id);
                        }
                    }
                }
            },
            TypingPeekFace {
                id: peekFace

                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                visible: root.mode === AppRouter.Drill.typing && root.detailPeek && peekFace.hasItem
                viewModel: root.viewModel
            }
        ]

        trailing: [
            PracticeIslandButton {
                objectName: "practiceWordOrder"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                visible: root.mode !== AppRouter.Drill.listening
                symbol: "shuffle"
                active: root.preferences.wordOrder === PracticePreferences.WordOrder.random
                help: LexoTexts.text(root.preferences.wordOrder === PracticePreferences.WordOrder.random ? "practice.island.orderLibrary" : "practice.island.orderRandom")
                onClicked: {
                    root.preferences.wordOrder = root.preferences.wordOrder === PracticePreferences.WordOrder.random ? PracticePreferences.WordOrder.library : PracticePreferences.WordOrder.random;
                    root.interacted();
                }
            },
            PracticeIslandButton {
                objectName: "practiceListToggle"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                symbol: "sidebar.trailing"
                active: root.preferences.showItemsList
                disabled: root.mode === AppRouter.Drill.listening && !root.listeningCanShowList
                help: LexoTexts.text(root.preferences.showItemsList ? "practice.island.hideList" : "practice.island.showList")
                onClicked: root.preferences.showItemsList = !root.preferences.showItemsList
            },
            PracticeIslandButton {
                id: settingsButton

                objectName: "practiceSettingsButton"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                symbol: "gearshape"
                help: LexoTexts.text("practice.island.settings")
                onClicked: settings.opened ? settings.close() : settings.open()

                LexoPopover {
                    id: settings

                    objectName: "practiceSettingsPopover"
                    anchorItem: settingsButton
                    x: settingsButton.width - width
                    padding: root.mode === AppRouter.Drill.listening ? LexoSpacing.md : 0
                    onClosed: root.interacted()

                    // One holder, so that the popover takes the panel's size.
                    Column {
                        Repeater {
                            model: root.mode === AppRouter.Drill.typing ? 1 : 0
                            delegate: PracticeSettingsPanel {
                                preferences: root.preferences
                            }
                        }
                        Repeater {
                            model: root.mode === AppRouter.Drill.spelling ? 1 : 0
                            delegate: SpellingSettingsPanel {
                                objectName: "spellingSettingsPanel"
                                spellingSettings: root.spellingViewModel.settings
                                onOpenInfoSheet: {
                                    settings.close();
                                    root.infoSheetRequested();
                                }
                            }
                        }
                        Repeater {
                            model: root.mode === AppRouter.Drill.listening ? 1 : 0
                            delegate: ListeningSettingsPanel {
                                objectName: "listeningSettingsPanel"
                                width: 348
                                config: root.listeningVM.config
                                sleepMinutes: root.listeningVM.sleepTimerMinutes
                                onChange: config => root.listeningVM.updateConfig(config)
                                onSleep: minutes => root.listeningVM.setSleepTimer(minutes)
                            }
                        }
                    }
                }
            }
        ]
    }
}
