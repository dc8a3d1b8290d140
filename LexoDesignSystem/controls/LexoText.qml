pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A label in a design-system text style: size, weight and tracking from the style, lines a fixed
// max(lineHeight, size) apart and the item exactly that many lines tall (the face's natural line is
// taller than the smaller styles' heights: the content moves up by the style's overhang). A caller
// that sets its own topPadding subtracts `textStyle.overhang` from it. Plain text unless a caller
// asks for more.
Text {
    id: root

    property var textStyle: LexoTextStyle.body

    color: LexoColor.onSurface
    textFormat: Text.PlainText
    font.pixelSize: root.textStyle.size
    font.weight: root.textStyle.weight
    font.letterSpacing: root.textStyle.tracking
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.max(root.textStyle.lineHeight, root.textStyle.size)
    topPadding: -root.textStyle.overhang
}
