import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// Pronunciation capsules on the app's background, each drawn either as one painted picture or as the
// shadow view's hollow rings under control glass.
Rectangle {
    id: root

    property bool painted: false
    property real capsuleY: 30
    property real capsuleWidth: 96
    property real capsuleHeight: 29
    // The second capsule's width: the first one's, or another.
    property real otherWidth: root.capsuleWidth

    width: 240
    height: 140
    color: LexoColor.background

    Repeater {
        model: 2

        delegate: Item {
            id: place

            required property int index

            x: 30
            y: root.capsuleY + place.index * 50
            width: place.index === 0 ? root.capsuleWidth : root.otherWidth
            height: root.capsuleHeight

            LexoShadowView {
                anchors.fill: parent
                visible: !root.painted
                shadow: LexoShadow.small
                cornerRadius: LexoRadius.lg
                hollow: true
            }

            LexoGlass {
                anchors.fill: parent
                visible: !root.painted
                role: "control"
                radius: LexoRadius.lg
            }

            CapsuleSurface {
                objectName: "capsule" + place.index
                width: place.width
                height: place.height
                visible: root.painted
                cornerRadius: LexoRadius.lg
            }
        }
    }
}
