pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// An icon of the vocabulary (`icon: LexoIcon.trash`), tinted with `color`. With `size` it fills
// size × size points; without, 1.18 × `textSize`, the size of the text beside it. Drawn at device
// pixel size by the icon provider; an unknown symbol draws a fallback glyph.
Image {
    id: root

    property int icon: -1
    property string symbol: root.icon >= 0 ? LexoIcon.symbolName(root.icon) : ""
    property real size: 0
    property real textSize: LexoTextStyle.body.size
    property color color: LexoColor.onSurface
    readonly property real side: root.size > 0 ? root.size : Math.round(root.textSize * 1.18)

    width: root.side
    height: root.side
    sourceSize.width: root.side
    sourceSize.height: root.side
    fillMode: Image.PreserveAspectFit
    source: root.symbol.length > 0 ? LexoIcon.source(root.symbol, root.color) : ""
}
