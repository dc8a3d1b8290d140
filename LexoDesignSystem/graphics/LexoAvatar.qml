pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The user's avatar, `size` across: the catalogue image of `avatarID` cut round, else a
// primaryContainer circle with the initial of `text` (semibold, 0.42 × size), or the person icon
// (0.5 × size) when the text is blank.
Item {
    id: root

    property string avatarID
    property string text
    property real size: 40

    implicitWidth: root.size
    implicitHeight: root.size
    width: root.implicitWidth
    height: root.implicitHeight
    Accessible.role: Accessible.Graphic
    Accessible.name: root.text

    LexoAvatarImage {
        id: image

        objectName: "avatarImage"
        anchors.fill: parent
        avatarID: root.avatarID
        text: root.text
    }

    Rectangle {
        objectName: "avatarPlaceholder"
        visible: !image.hasImage
        anchors.fill: parent
        radius: width / 2
        color: LexoColor.primaryContainer

        Text {
            objectName: "avatarInitial"
            visible: image.initial.length > 0
            anchors.centerIn: parent
            text: image.initial
            textFormat: Text.PlainText
            color: LexoColor.onPrimaryContainer
            // Fonts take whole pixels: 16.8 at size 40 draws at 17.
            font.pixelSize: Math.round(image.initialPixelSize)
            font.weight: Font.DemiBold
        }

        LexoSymbol {
            objectName: "avatarIcon"
            visible: image.initial.length === 0
            anchors.centerIn: parent
            symbol: "person"
            size: image.iconSize
            color: LexoColor.onPrimaryContainer
        }
    }
}
