pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The "背景" row: one chip per background style; a pick stores its raw value at once, nothing else.
LexoSettingsRow {
    id: root

    required property string styleRaw
    readonly property var options: [
        { value: "solid", label: "纯色" },
        { value: "breath", label: "渐变" },
        { value: "rain", label: "雨窗" }
    ]

    signal picked(string style)

    objectName: "ambientStyleRow"
    title: "背景"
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
