pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Settings

// The pronunciation page: the region's accents as chips, the accent's male and female voice, and
// the note that settings follow the account. A chip stores and pushes its accent; a voice row stores
// and pushes its voice when it is not the chosen one, then plays the accent's sample. The chosen
// voice shows the player's phase: a spinner while it loads, the speaker in the primary colour while
// it plays.
AccountPageFrame {
    id: root

    readonly property real lineGap: 2
    readonly property real checkColumnWidth: 16
    readonly property real voiceSpinnerSize: 20

    required property SettingsRootState state
    readonly property PronunciationSettingsState pronunciation: root.state.pronunciation

    signal dismissed

    objectName: "pronunciationSettingsView"
    title: LexoTexts.text("settings.pronunciation")
    ambientStyle: root.state.backdropStyle
    focus: true
    onBackRequested: root.dismissed()
    Component.onCompleted: root.pronunciation.enforceRegionAccent()

    Column {
        width: parent.width
        spacing: LexoSpacing.sm

        LexoText {
            leftPadding: LexoSpacing.xxs
            text: LexoTexts.text("settings.accent")
            textStyle: LexoTextStyle.overline
            color: LexoColor.mutedText
        }
        Row {
            spacing: LexoSpacing.xs

            Repeater {
                model: root.pronunciation.accentChoices

                delegate: LexoPressable {
                    id: chip

                    required property var modelData
                    readonly property bool isSelected: chip.modelData.value === root.pronunciation.accent

                    objectName: "accentChip:" + chip.modelData.value
                    implicitWidth: chipLabel.implicitWidth + 24
                    implicitHeight: chipLabel.implicitHeight + 12
                    focusRadius: height / 2
                    Accessible.name: chip.modelData.label
                    Accessible.checked: chip.isSelected
                    onClicked: root.pronunciation.selectAccent(chip.modelData.value)

                    Rectangle {
                        width: chip.width
                        height: chip.height
                        radius: height / 2
                        color: chip.isSelected ? LexoColor.primary : LexoColor.surfaceContainer

                        LexoText {
                            id: chipLabel

                            anchors.centerIn: parent
                            text: chip.modelData.label
                            textStyle: LexoTextStyle.label
                            color: chip.isSelected ? LexoColor.onPrimary : LexoColor.onSurface
                        }
                    }
                }
            }
        }
        LexoText {
            objectName: "accentNote"
            visible: root.pronunciation.note.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: root.pronunciation.note
            textStyle: LexoTextStyle.caption
            color: LexoColor.onSurfaceVariant
        }
    }

    Column {
        width: parent.width
        spacing: LexoSpacing.sm

        LexoText {
            leftPadding: LexoSpacing.xxs
            text: LexoTexts.text("settings.voice")
            textStyle: LexoTextStyle.overline
            color: LexoColor.mutedText
        }
        Column {
            width: parent.width

            Repeater {
                model: root.pronunciation.voices

                delegate: Column {
                    id: voice

                    required property var modelData
                    required property int index
                    readonly property bool isSelected: voice.modelData.gender === root.pronunciation.gender
                    readonly property int phase: voice.isSelected ? root.pronunciation.samplePhase : PronunciationSettingsState.SamplePhase.idle

                    width: parent.width

                    LexoSettingsDivider {
                        visible: voice.index > 0
                    }
                    LexoPressable {
                        id: voiceRow

                        objectName: "voiceRow:" + voice.modelData.gender
                        width: parent.width
                        implicitHeight: voiceContent.implicitHeight + 20
                        focusRadius: LexoRadius.sm
                        Accessible.name: voice.modelData.name
                        Accessible.checked: voice.isSelected
                        onClicked: root.pronunciation.selectVoice(voice.modelData.gender)

                        Rectangle {
                            width: voiceRow.width
                            height: voiceRow.height
                            radius: LexoRadius.sm
                            color: voice.isSelected ? Qt.alpha(LexoColor.primary, 0.16) : "transparent"
                        }
                        Row {
                            id: voiceContent

                            x: LexoSpacing.sm
                            y: 10
                            width: voiceRow.width - 2 * LexoSpacing.sm
                            spacing: LexoSpacing.sm

                            LexoSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                width: root.checkColumnWidth
                                symbol: "checkmark"
                                size: 14
                                color: LexoColor.primary
                                opacity: voice.isSelected ? 1 : 0
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: voiceContent.width - root.checkColumnWidth - root.voiceSpinnerSize - 2 * voiceContent.spacing
                                spacing: root.lineGap

                                LexoText {
                                    objectName: "voiceName"
                                    text: voice.modelData.name
                                    textStyle: LexoTextStyle.bodyStrong
                                    color: LexoColor.onSurface
                                }
                                LexoText {
                                    text: voice.modelData.detail
                                    textStyle: LexoTextStyle.caption
                                    color: LexoColor.onSurfaceVariant
                                }
                            }
                            Item {
                                anchors.verticalCenter: parent.verticalCenter
                                width: root.voiceSpinnerSize
                                height: root.voiceSpinnerSize

                                LexoSpinner {
                                    objectName: "voiceSpinner:" + voice.modelData.gender
                                    anchors.centerIn: parent
                                    visible: voice.phase === PronunciationSettingsState.SamplePhase.loading
                                    running: voice.phase === PronunciationSettingsState.SamplePhase.loading
                                    width: 20
                                    height: 20
                                    padding: 0
                                    scale: 0.7
                                    palette.dark: LexoColor.mutedText
                                }
                                LexoSymbol {
                                    objectName: "voiceSpeaker:" + voice.modelData.gender
                                    anchors.centerIn: parent
                                    visible: voice.phase !== PronunciationSettingsState.SamplePhase.loading
                                    symbol: "speaker.wave.2"
                                    size: 15
                                    color: voice.phase === PronunciationSettingsState.SamplePhase.playing ? LexoColor.primary : LexoColor.mutedText
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    LexoText {
        leftPadding: LexoSpacing.xxs
        text: LexoTexts.text("settings.syncAcrossDevices")
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }
}
