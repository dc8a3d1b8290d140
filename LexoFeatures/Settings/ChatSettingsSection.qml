pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The chat tutor's section: its bilingual level as four segments. A pick is stored and pushed by
// the caller; the texts are looked up by key on every redraw.
LexoSettingsSection {
    id: root

    // Each level's segment; the track is as wide as the four with the picker's inset.
    readonly property real segmentWidth: 66

    // "off", "light", "balanced" or "immersive".
    required property string level
    readonly property var choices: [
        { value: "off", key: "settings.chatBilingualOff" },
        { value: "light", key: "settings.chatBilingualLight" },
        { value: "balanced", key: "settings.chatBilingualBalanced" },
        { value: "immersive", key: "settings.chatBilingualImmersive" }
    ]

    signal picked(string level)

    objectName: "chatSettingsSection"
    label: LexoTexts.text("settings.chatSection")

    LexoSettingsRow {
        title: LexoTexts.text("settings.chatBilingual")
        subtitle: LexoTexts.text("settings.chatBilingualNote")
        layout: "stacked"
        accessory: "custom"

        LexoSegmentedPicker {
            id: picker

            objectName: "chatLevelSegments"
            width: root.choices.length * root.segmentWidth + 2 * picker.inset
            options: root.choices.map(choice => ({
                        value: choice.value,
                        label: LexoTexts.text(choice.key),
                        name: "chatLevel:" + choice.value
                    }))
            selection: root.level
            onSelected: value => root.picked(value)
        }
    }
}
