import QtQuick
import Lexo.DesignSystem

// The opaque rounded surface that floating panels draw on (popovers, menus, toolbars over a list):
// the sheets' surface colour with a hairline border, so the page behind never shows through what
// the user reads.
Rectangle {
    radius: LexoRadius.md
    color: LexoColor.surface
    border.width: 1
    border.color: LexoColor.outlineVariant
}
