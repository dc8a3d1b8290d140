pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The action chip that creates a group: a plus glyph and "新建".
LexoActionChip {
    id: root

    label: "新建"

    PlusGlyph {
        objectName: "newGroupPlus"
        color: root.contentColor
    }
}
