pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The small heading over a group of sidebar rows.
Item {
    id: root

    required property string text

    implicitHeight: heading.implicitHeight + LexoSpacing.md + LexoSpacing.xs

    LexoText {
        id: heading
        x: LexoSpacing.xs
        y: LexoSpacing.md
        text: root.text
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }
}
