pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    property bool dailyReminder: false
    property int toggleWrites: 0
    property int taps: 0
    property string speed: "normal"

    color: LexoColor.surface

    Column {
        x: 20
        y: 20
        width: 360
        spacing: 20

        LexoSettingsSection {
            objectName: "labelledSection"
            label: "学习提醒"

            LexoSettingsRow {
                objectName: "toggleRow"
                icon: LexoIcon.info
                title: "每日提醒"
                subtitle: "每天晚上八点提醒你复习今天的单词"
                accessory: "toggle"
                checked: root.dailyReminder
                onToggled: value => {
                    root.dailyReminder = value;
                    root.toggleWrites += 1;
                }
            }
            LexoSettingsDivider {}
            LexoSettingsRow {
                objectName: "tapRow"
                icon: LexoIcon.user
                title: "账户与同步"
                accessory: "chevron"
                tappable: true
                onTapped: root.taps += 1
            }
            LexoSettingsDivider {}
            LexoSettingsRow {
                objectName: "plainRow"
                title: "版本"
                subtitle: "1.0.0"
            }
        }

        LexoSettingsSection {
            objectName: "unlabelledSection"

            LexoSettingsRow {
                objectName: "stackedIconRow"
                icon: LexoIcon.volume
                title: "朗读速度"
                accessory: "custom"
                layout: "stacked"

                LexoChipGroup {
                    width: 300
                    options: [{ "value": "slow", "label": "慢速" }, { "value": "normal", "label": "正常" }, { "value": "fast", "label": "快速" }]
                    selection: root.speed
                    onSelected: value => root.speed = value
                }
            }
            LexoSettingsRow {
                objectName: "stackedPlainRow"
                title: "背景样式"
                accessory: "custom"
                layout: "stacked"

                Rectangle {
                    objectName: "swatch"
                    width: 80
                    height: 24
                    radius: LexoRadius.sm
                    color: LexoColor.primaryContainer
                }
            }
        }
    }

    Column {
        x: 420
        y: 20
        spacing: 16

        LexoTextField {
            objectName: "nameField"
            width: 280
            placeholderText: "分组名称"
        }

        LexoTextField {
            objectName: "otherField"
            width: 280
            text: "旅行英语"
        }

        Rectangle {
            width: compact.width
            height: compact.height
            radius: LexoRadius.md
            color: LexoColor.surfaceContainerLow

            LexoPopoverContainer {
                id: compact

                objectName: "compactPopover"

                LexoText {
                    width: parent.width
                    text: "这一段文字很长，用来确认弹出框的宽度不随内容变化，而是固定的三百点"
                    wrapMode: Text.Wrap
                }
            }
        }

        LexoPopoverContainer {
            objectName: "regularPopover"
            popoverWidth: "regular"

            LexoText {
                text: "短"
            }
        }
    }
}
