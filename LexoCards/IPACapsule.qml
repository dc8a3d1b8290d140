pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// The pill in which a transcription is shown. A click runs `clicked` (the caller plays the
// pronunciation); while `playing` a tinted fill fades in behind the content; hovering brightens it.
// The capsule is as large as its content plus its padding; content that a host narrows reads the
// room it has from `availableWidth`.
LexoPressable {
    id: root

    property bool playing: false
    default property alias content: holder.data
    property Rectangle hoverLayer: null
    readonly property real horizontalPadding: LexoSpacing.sm
    // The content's room inside the capsule's width.
    readonly property real availableWidth: root.width - 2 * root.horizontalPadding

    implicitWidth: face.width
    implicitHeight: face.height
    focusRadius: LexoRadius.lg
    Accessible.name: LexoTexts.text("common.playPronunciation")
    onHoveredChanged: {
        if (!root.hovered || root.hoverLayer !== null)
            return;
        root.hoverLayer = hoverComponent.createObject(face.parent) as Rectangle;
        // Bound after it is made, so that the first hover fades in as every later one does.
        root.hoverLayer.opacity = Qt.binding(() => root.hovered ? 0.04 : 0);
    }

    // The small shadow under the control glass, as one shared picture.
    CapsuleSurface {
        width: face.width
        height: face.height
        cornerRadius: LexoRadius.lg
    }

    PlaybackFillOverlay {
        objectName: "playbackFill"
        anchors.fill: face
        playing: root.playing
    }

    Item {
        id: face

        width: holder.childrenRect.width + 2 * root.horizontalPadding
        height: holder.childrenRect.height + 12

        Item {
            id: holder

            x: root.horizontalPadding
            y: 6
            width: childrenRect.width
            height: childrenRect.height
        }
    }

    // Brightness +0.04 while hovered; the layer is made when the pointer first comes.
    Component {
        id: hoverComponent

        Rectangle {
            objectName: "hoverBrightening"
            anchors.fill: face
            radius: LexoRadius.lg
            color: "white"
            opacity: 0

            Behavior on opacity {
                enabled: LexoMotion.instant !== null

                NumberAnimation {
                    duration: LexoMotion.instant ? LexoMotion.instant.durationMs : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: LexoMotion.instant ? LexoMotion.instant.bezierCurve : [0.2, 0, 0, 1, 1, 1]
                }
            }
        }
    }
}
