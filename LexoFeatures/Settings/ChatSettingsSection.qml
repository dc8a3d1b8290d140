pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The chat tutor's section: its bilingual level as four segments. A pick is stored and pushed by
// the caller; the texts are looked up by key on every redraw.
LexoSettingsSection {
    id: root

    readonly property real segmentInset: 2
    readonly property real segmentGap: 2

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

        // A segmented control: the selected segment filled, one pressable per level.
        Rectangle {
            objectName: "chatLevelSegments"
            width: segments.implicitWidth + 4
            height: 32
            radius: LexoRadius.md
            color: LexoColor.surfaceContainer

            Row {
                id: segments

                x: root.segmentInset
                y: root.segmentInset
                spacing: root.segmentGap

                Repeater {
                    model: root.choices

                    delegate: LexoPressable {
                        id: segment

                        required property var modelData
                        readonly property bool isSelected: segment.modelData.value === root.level

                        objectName: "chatLevel:" + segment.modelData.value
                        implicitWidth: Math.max(64, segmentLabel.implicitWidth + 2 * LexoSpacing.sm)
                        implicitHeight: 28
                        focusRadius: LexoRadius.sm
                        Accessible.name: segmentLabel.text
                        Accessible.checked: segment.isSelected
                        onClicked: root.picked(segment.modelData.value)

                        Rectangle {
                            width: segment.width
                            height: segment.height
                            radius: LexoRadius.sm
                            color: segment.isSelected ? LexoColor.surface : "transparent"
                            border.width: segment.isSelected ? 1 : 0
                            border.color: LexoColor.outlineVariant

                            LexoText {
                                id: segmentLabel

                                anchors.centerIn: parent
                                text: LexoTexts.text(segment.modelData.key)
                                textStyle: LexoTextStyle.label
                                color: segment.isSelected ? LexoColor.onSurface : LexoColor.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }
    }
}
