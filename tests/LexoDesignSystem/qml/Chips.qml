pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    property var selection: "normal"
    property int selectedWrites: 0
    property int trailingRuns: 0
    property int groupChipRuns: 0
    property int newGroupRuns: 0
    property real groupWidth: 420

    color: LexoColor.surface

    Column {
        x: 20
        y: 20
        spacing: 16

        Item {
            width: root.groupWidth
            height: group.height

            LexoChipGroup {
                id: group

                objectName: "group"
                options: [
                    { value: "slow", label: "慢速", help: "0.75 倍速" },
                    { value: "normal", label: "正常" },
                    { value: "fast", label: "快速" },
                    { value: 2, label: "两遍" }
                ]
                selection: root.selection
                trailing: { "label": "自定义", "systemImage": "sparkles", "help": "添加一个选项" }
                onSelected: value => {
                    root.selection = value;
                    root.selectedWrites += 1;
                }
                onTrailingTriggered: root.trailingRuns += 1
            }
        }

        Row {
            spacing: 12

            LexoGroupChip {
                objectName: "floatingInactive"
                label: "全部单词"
                count: 12345
                icon: LexoIcon.bookmark
                onClicked: root.groupChipRuns += 1
            }
            LexoGroupChip {
                objectName: "floatingActive"
                label: "旅行"
                count: 0
                isActive: true
                trailingIcon: LexoIcon.chevronDown
            }
            LexoGroupChip {
                objectName: "plain"
                label: "工作"
            }
            LexoNewGroupChip {
                objectName: "newGroup"
                onClicked: root.newGroupRuns += 1
            }
        }

        Rectangle {
            width: glassRow.width + 24
            height: glassRow.height + 24
            radius: LexoRadius.lg
            color: LexoColor.surfaceContainer

            Row {
                id: glassRow

                x: 12
                y: 12
                spacing: 12

                LexoGroupChip {
                    objectName: "glassInactive"
                    label: "收藏"
                    count: 7
                    surface: "onGlass"
                }
                LexoGroupChip {
                    objectName: "glassActive"
                    label: "最近"
                    surface: "onGlass"
                    isActive: true
                }
            }
        }
    }
}
