pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The action chip that creates a group: a plus glyph and "新建".
LexoActionChip {
    id: root

    label: LexoTexts.text("common.new")

    PlusGlyph {
        objectName: "newGroupPlus"
        color: root.contentColor
    }
}
