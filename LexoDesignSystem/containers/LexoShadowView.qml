pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A soft shadow under a rounded shape: place it behind the shape with the same geometry. Drawn as a
// few widening translucent rounded rectangles, so it looks the same on every scene graph backend.
// Under an opaque shape set `hollow`: each ring is then drawn only as the band that shows around the
// shape (a rectangle border reaching a little under its edge), so nothing is blended under it. The
// software renderer blends every translucent pixel it is given, and a card is far larger than its
// shadow's band.
Item {
    id: root

    property var shadow: LexoShadow.small
    property real cornerRadius: 0
    // The shape above is opaque: what lies under it is never seen.
    property bool hollow: false

    // Every ring is drawn in the same colour.
    readonly property color ringColor: Qt.rgba(root.shadow.color.r, root.shadow.color.g, root.shadow.color.b, root.shadow.color.a / 2.5)
    // How far a hollow ring's band reaches in past the shape's edge: the shadow's offset, a pixel for
    // the software renderer rounding rectangles outwards to whole pixels and one for the shape's own
    // edge (a hairline or an antialiased border lets what is under it show). The band's inner edge then
    // lies under the shape on every side and at the corners, as long as the corner radius is at least
    // that reach; a tighter corner would leave a gap there, so such a shadow is drawn whole.
    readonly property real bandReach: Math.abs(root.shadow.x) + Math.abs(root.shadow.y) + 2
    readonly property bool bandsOnly: root.hollow && root.cornerRadius >= root.bandReach

    // Four rings, innermost first, each an eighth of the shadow's radius wider than the one before.
    // Written out: a shadow sits under every card and capsule, and a repeater with its delegate
    // model costs more to make than the rings themselves.

    Rectangle {
        id: ring1

        readonly property real spread: root.shadow.radius * 1 / 8

        x: root.shadow.x - ring1.spread
        y: root.shadow.y - ring1.spread
        width: root.width + 2 * ring1.spread
        height: root.height + 2 * ring1.spread
        radius: root.cornerRadius + ring1.spread
        color: root.bandsOnly ? "transparent" : root.ringColor
        border.width: root.bandsOnly ? ring1.spread + root.bandReach : 0
        border.color: root.ringColor
    }

    Rectangle {
        id: ring2

        readonly property real spread: root.shadow.radius * 2 / 8

        x: root.shadow.x - ring2.spread
        y: root.shadow.y - ring2.spread
        width: root.width + 2 * ring2.spread
        height: root.height + 2 * ring2.spread
        radius: root.cornerRadius + ring2.spread
        color: root.bandsOnly ? "transparent" : root.ringColor
        border.width: root.bandsOnly ? ring2.spread + root.bandReach : 0
        border.color: root.ringColor
    }

    Rectangle {
        id: ring3

        readonly property real spread: root.shadow.radius * 3 / 8

        x: root.shadow.x - ring3.spread
        y: root.shadow.y - ring3.spread
        width: root.width + 2 * ring3.spread
        height: root.height + 2 * ring3.spread
        radius: root.cornerRadius + ring3.spread
        color: root.bandsOnly ? "transparent" : root.ringColor
        border.width: root.bandsOnly ? ring3.spread + root.bandReach : 0
        border.color: root.ringColor
    }

    Rectangle {
        id: ring4

        readonly property real spread: root.shadow.radius * 4 / 8

        x: root.shadow.x - ring4.spread
        y: root.shadow.y - ring4.spread
        width: root.width + 2 * ring4.spread
        height: root.height + 2 * ring4.spread
        radius: root.cornerRadius + ring4.spread
        color: root.bandsOnly ? "transparent" : root.ringColor
        border.width: root.bandsOnly ? ring4.spread + root.bandReach : 0
        border.color: root.ringColor
    }
}
