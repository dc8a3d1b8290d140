pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The frame of a settings popover: exactly 300 ("compact") or 340 ("regular") wide whatever its
// content, padded 16 at the sides and 12 above and below; the children stack top to bottom at the
// inner width. No background: the popover draws it.
Item {
    id: root

    property string popoverWidth: "compact"
    default property alias content: column.data

    implicitWidth: root.popoverWidth === "regular" ? 340 : 300
    implicitHeight: column.implicitHeight + 2 * LexoSpacing.sm
    width: root.implicitWidth
    height: root.implicitHeight

    Column {
        id: column

        objectName: "popoverContent"
        x: LexoSpacing.md
        y: LexoSpacing.sm
        width: root.width - 2 * LexoSpacing.md
    }
}
