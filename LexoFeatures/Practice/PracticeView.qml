pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Practice

// The practice screen in listening mode: a toolbar island (group picker, transport, loop mode,
// shuffle, word-list toggle, settings popover) over the listening screen. The word list's
// visibility is the stored preference the drills share.
Item {
    id: root

    required property ListeningViewModel viewModel

    readonly property bool playing: root.viewModel.isPlaying
    readonly property string loop: root.viewModel.queueLoop
    readonly property bool canTransport: root.viewModel.displayPhase === "ready"

    // The island.
    Rectangle {
        id: island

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
                enabled: !root.viewModel.hasNoGroups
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
                    text: root.viewModel.selectedGroupName ?? "词库"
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
                            model: root.viewModel.availableGroups

                            delegate: LexoPressable {
                                id: groupRow

                                required property var modelData

                                objectName: "practiceGroupRow"
                                width: parent.width
                                implicitHeight: 32
                                Accessible.name: groupRow.modelData.name
                                onClicked: {
                                    groupPopover.close();
                                    if (groupRow.modelData.id !== root.viewModel.selectedGroupID)
                                        root.viewModel.startGroup(groupRow.modelData.id);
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
                                    color: groupRow.modelData.id === root.viewModel.selectedGroupID ? LexoColor.primary : LexoColor.onSurface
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
                enabled: root.canTransport
                onClicked: root.viewModel.previous()
            }
            PracticeTransportButton {
                objectName: "transportPlay"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.playing ? "pause.fill" : "play.fill"
                help: root.playing ? "暂停" : "播放"
                symbolSize: 18
                enabled: root.canTransport
                onClicked: root.viewModel.togglePlay()
            }
            PracticeTransportButton {
                objectName: "transportNext"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "forward.fill"
                help: "下一个"
                enabled: root.canTransport
                onClicked: root.viewModel.next()
            }
            PracticeTransportButton {
                objectName: "transportLoop"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.loop === "single" ? "repeat.1" : "repeat"
                help: root.loop === "single" ? "单词循环" : root.loop === "queue" ? "列表循环" : "不循环"
                lit: root.loop !== "off"
                onClicked: root.viewModel.cycleQueueLoop()
            }
            PracticeTransportButton {
                objectName: "transportShuffle"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "shuffle"
                help: root.viewModel.shuffle ? "随机顺序：开" : "随机顺序：关"
                lit: root.viewModel.shuffle
                onClicked: root.viewModel.toggleShuffle()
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
                help: root.viewModel.showItemsList ? "隐藏词条列表" : "显示词条列表"
                lit: root.viewModel.showItemsList && root.viewModel.canShowItemsList
                enabled: root.viewModel.canShowItemsList
                onClicked: root.viewModel.showItemsList = !root.viewModel.showItemsList
            }
            PracticeTransportButton {
                id: settingsButton

                objectName: "practiceSettingsButton"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.viewModel.sleepTimerMinutes > 0 ? "moon" : "slider.horizontal.3"
                help: root.viewModel.sleepTimerMinutes > 0 ? "磨耳朵设置 · 睡眠定时 " + root.viewModel.sleepTimerMinutes + " 分钟" : "磨耳朵设置"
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
                        config: root.viewModel.config
                        sleepMinutes: root.viewModel.sleepTimerMinutes
                        onChange: config => root.viewModel.updateConfig(config)
                        onSleep: minutes => root.viewModel.setSleepTimer(minutes)
                    }
                }
            }
        }
    }

    ListeningView {
        objectName: "listeningView"
        anchors.fill: parent
        anchors.topMargin: island.y + island.height
        viewModel: root.viewModel
        showItems: root.viewModel.showItemsList
    }
}
