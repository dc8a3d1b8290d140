pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Practice

// The listening drill's settings: repeats per word, the pause between repeats, the speed and the
// sleep timer as preset chips with a "自定义" stepper, then the Chinese audio switch. It shows
// `config` and `sleepMinutes` as given and reports each choice: `change` with all six settings,
// `sleep` with the minutes (0 switches the timer off). The host stores them and hands them back.
Column {
    id: root

    // As ListeningViewModel.config gives it.
    required property listeningConfig config
    required property int sleepMinutes

    signal change(listeningConfig config)
    signal sleep(int minutes)

    spacing: 0

    ListeningSettingsPanelFormat {
        id: format

        config: root.config
        sleepMinutes: root.sleepMinutes
        onChange: config => root.change(config)
        onSleep: minutes => root.sleep(minutes)
    }

    Repeater {
        model: format.rows

        delegate: Column {
            id: row

            required property var modelData
            required property int index

            objectName: "listeningSettingsRow" + row.index
            width: root.width

            LexoSettingsRow {
                title: row.modelData.title
                subtitle: row.modelData.subtitle
                layout: "stacked"
                accessory: "custom"

                Column {
                    width: row.width
                    spacing: LexoSpacing.xs

                    LexoChipGroup {
                        objectName: "listeningSettingsChips" + row.index
                        options: row.modelData.options
                        selection: row.modelData.selection
                        onSelected: value => format.choose(row.index, value)
                    }

                    // The custom value and its stepper.
                    Row {
                        objectName: "listeningSettingsCustom" + row.index
                        visible: row.modelData.customMode
                        spacing: LexoSpacing.xs

                        LexoText {
                            objectName: "listeningSettingsValue" + row.index
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.valueText
                            textStyle: LexoTextStyle.bodyStrong
                            color: LexoColor.onSurface
                        }
                        ListeningStepper {
                            rowIndex: row.index
                            title: row.modelData.title
                            canStepDown: row.modelData.canStepDown
                            canStepUp: row.modelData.canStepUp
                            onStepped: direction => format.step(row.index, direction)
                        }
                    }
                }
            }
            LexoSettingsDivider {}
        }
    }

    LexoSettingsRow {
        objectName: "listeningSettingsChinese"
        title: LexoTexts.text("practice.listening.zhAudio")
        subtitle: format.zhAudioSubtitle
        accessory: "toggle"
        checked: format.includeZhAudio
        onToggled: value => format.setChineseAudio(value)
    }
}
