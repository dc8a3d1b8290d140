pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// A card's container: pads its content 16 on every side and, when "elevated", draws the card
// surface with a soft shadow behind it ("flat" draws nothing). Content items stack in a column as
// wide as the card's inside, `spacing` apart.
Item {
    id: root

    property string variant: "elevated"
    property alias spacing: body.spacing
    default property alias content: body.data

    implicitWidth: body.implicitWidth + 2 * LexoSpacing.md
    implicitHeight: body.implicitHeight + 2 * LexoSpacing.md

    // A flat card makes no surface at all. On the software scene graph the surface and its shadow are
    // one picture (CardSurface: rings drawn there cost a thread hand-off per band on every frame);
    // elsewhere the shadow's rings under a rounded rectangle, which the GPU fills at no cost while a
    // picture per card would be a texture to upload.
    Repeater {
        model: root.variant === "elevated" ? 1 : 0
        delegate: root.GraphicsInfo.api === GraphicsInfo.Software ? paintedSurface : ringedSurface
    }

    Component {
        id: paintedSurface

        CardSurface {
            id: surface

            objectName: "cardSurface"
            x: -surface.reach
            y: -surface.reach
            width: root.width + 2 * surface.reach
            height: root.height + 2 * surface.reach
            cornerRadius: LexoRadius.lg
            color: LexoColor.surfaceContainerLowest
        }
    }

    Component {
        id: ringedSurface

        Item {
            width: root.width
            height: root.height

            LexoShadowView {
                anchors.fill: parent
                shadow: LexoShadow.small
                cornerRadius: LexoRadius.lg
                hollow: true
            }

            Rectangle {
                objectName: "cardSurface"
                anchors.fill: parent
                radius: LexoRadius.lg
                color: LexoColor.surfaceContainerLowest
            }
        }
    }

    Column {
        id: body

        x: LexoSpacing.md
        y: LexoSpacing.md
        width: root.width - 2 * LexoSpacing.md
    }
}
