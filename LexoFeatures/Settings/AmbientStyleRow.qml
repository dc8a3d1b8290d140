pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The "背景" row: one chip per background style; a pick stores its raw value at once, nothing else.
LexoSettingsRow {
    id: root

    required property string styleRaw
    readonly property var options: [
        { value: "solid", label: LexoTexts.text("settings.styleSolid") },
        { value: "breath", label: LexoTexts.text("settings.styleBreath") },
        { value: "rain", label: LexoTexts.text("settings.styleRain") }
    ]

    signal picked(string style)

    objectName: "ambientStyleRow"
    title: LexoTexts.text("settings.background")
    layout: "stacked"
    accessory: "custom"

    LexoChipGroup {
        objectName: "ambientStyleChips"
        width: 300
        options: root.options
        selection: root.styleRaw
        onSelected: value => root.picked(value)
    }
}
