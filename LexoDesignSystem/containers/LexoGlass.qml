pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A glass surface for a role: a translucent fill with a hairline edge ("clear" lets more of the
// background through than "regular"), optionally tinted. No blur: it draws the same everywhere.
Rectangle {
    id: root

    // A LexoGlassRole case by name: "floating", "dock", "control", "keycap" or "island".
    property string role: "floating"
    property color tint: "transparent"
    readonly property bool clear: LexoGlassRole.isClear(LexoGlassRole.roleNamed(root.role))
    readonly property color baseColor: root.clear ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0.992, 0.984, 0.96, 0.9)

    color: root.tint.a > 0 ? Qt.tint(root.baseColor, Qt.rgba(root.tint.r, root.tint.g, root.tint.b, root.tint.a * 0.35)) : root.baseColor
    border.width: 1
    border.color: Qt.rgba(61 / 255, 52 / 255, 40 / 255, root.clear ? 0.1 : 0.14)
}
