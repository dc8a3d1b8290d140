pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The content of a LexoSheet: exactly 400 ("compact"), 440 ("regular"), 620 ("large") or 760
// ("split") wide and, when `sheetHeight` is set (≥ 0), exactly that high, else as high as the
// content; the content is centred on the surface colour, with the sheet's rounded corners. Children that fill the sheet bind to
// `contentWidth`. No title bar, close button or padding.
Rectangle {
    id: root

    property string sheetWidth: "regular"
    property real sheetHeight: -1
    default property alias content: holder.data

    readonly property real contentWidth: root.sheetWidth === "compact" ? 400 : root.sheetWidth === "large" ? 620 : root.sheetWidth === "split" ? 760 : 440

    color: LexoColor.surface
    // The sheet's own corners: the surface would otherwise square them off.
    radius: LexoRadius.lg
    implicitWidth: root.contentWidth
    implicitHeight: root.sheetHeight >= 0 ? root.sheetHeight : holder.height
    width: root.implicitWidth
    height: root.implicitHeight
    clip: true

    Item {
        id: holder

        objectName: "sheetContent"
        width: holder.childrenRect.width
        height: holder.childrenRect.height
        anchors.centerIn: parent
    }
}
