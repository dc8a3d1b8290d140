pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A QR code `size` points wide on a white card 1.2 × `size` (the 0.1 × `size` inset is the quiet
// zone). Rendered 4 × `size` pixels wide or more and drawn without interpolation; content the
// encoder refuses keeps the grey placeholder.
Rectangle {
    id: root

    required property string content
    property real size: 100

    implicitWidth: root.size * 1.2
    implicitHeight: root.size * 1.2
    width: root.implicitWidth
    height: root.implicitHeight
    radius: LexoRadius.md
    color: "white"
    Accessible.role: Accessible.Graphic
    Accessible.name: LexoTexts.text("common.qrCode")
    Accessible.description: root.content

    LexoQRCodeImage {
        id: code

        objectName: "qrImage"
        x: root.size * 0.1
        y: root.size * 0.1
        width: root.size
        height: root.size
        content: root.content
        pixelWidth: Math.ceil(4 * root.size)
        visible: code.hasImage
    }

    Rectangle {
        objectName: "qrPlaceholder"
        x: root.size * 0.1
        y: root.size * 0.1
        width: root.size
        height: root.size
        radius: LexoRadius.xs
        color: Qt.rgba(0, 0, 0, 0.06)
        visible: !code.hasImage
    }
}
