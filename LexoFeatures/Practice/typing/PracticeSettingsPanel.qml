pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// The typing drill's settings popover: repeats per word (1 to 9), the finger guide, reading items
// aloud, key sounds and the on-screen keyboard. Every control writes the stored preference at once.
LexoPopoverContainer {
    id: root

    required property PracticePreferences preferences

    objectName: "practiceSettingsPanel"
    popoverWidth: "regular"

    LexoSettingsRow {
        objectName: "practiceSettingsRepeat"
        title: LexoTexts.text("practice.settings.repeatTitle")
        subtitle: LexoTexts.text("practice.settings.repeatSubtitle")
        accessory: "custom"

        Row {
            spacing: LexoSpacing.xs

            LexoText {
                objectName: "practiceSettingsRepeatValue"
                anchors.verticalCenter: parent.verticalCenter
                text: root.preferences.repeatCount + "×"
                textStyle: LexoTextStyle.label
                font.weight: Font.DemiBold
                color: LexoColor.onSurface
            }
            ListeningStepper {
                anchors.verticalCenter: parent.verticalCenter
                rowIndex: 0
                objectName: "practiceSettingsRepeatStepper"
                title: LexoTexts.text("practice.settings.repeatTitle")
                canStepDown: root.preferences.repeatCount > 1
                canStepUp: root.preferences.repeatCount < 9
                onStepped: direction => root.preferences.repeatCount = Math.max(1, Math.min(9, root.preferences.repeatCount + direction))
            }
        }
    }
    LexoSettingsDivider {}
    LexoSettingsRow {
        objectName: "practiceSettingsHands"
        title: LexoTexts.text("practice.settings.handsTitle")
        subtitle: LexoTexts.text("practice.settings.handsSubtitle")
        accessory: "toggle"
        checked: root.preferences.showHands
        onToggled: value => root.preferences.showHands = value
    }
    LexoSettingsDivider {}
    LexoSettingsRow {
        objectName: "practiceSettingsSpeak"
        title: LexoTexts.text("practice.settings.speakTitle")
        subtitle: LexoTexts.text("practice.settings.speakSubtitle")
        accessory: "toggle"
        checked: root.preferences.speakOnType
        onToggled: value => root.preferences.speakOnType = value
    }
    LexoSettingsDivider {}
    LexoSettingsRow {
        objectName: "practiceSettingsSound"
        title: LexoTexts.text("practice.settings.soundTitle")
        subtitle: LexoTexts.text("practice.settings.soundSubtitle")
        accessory: "toggle"
        checked: root.preferences.keySound
        onToggled: value => root.preferences.keySound = value
    }
    LexoSettingsDivider {}
    LexoSettingsRow {
        objectName: "practiceSettingsKeyboard"
        title: LexoTexts.text("practice.settings.keyboardTitle")
        subtitle: LexoTexts.text("practice.settings.keyboardSubtitle")
        accessory: "toggle"
        checked: root.preferences.showKeyboard
        onToggled: value => root.preferences.showKeyboard = value
    }
}
