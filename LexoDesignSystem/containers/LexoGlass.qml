pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A glass surface for a role: a translucent fill with a hairline edge ("clear" lets more of the
// background through than "regular"), optionally tinted. No blur: it draws the same everywhere.
// The colours are `LexoGlassRole`'s, which pictures painted in C++ share.
Rectangle {
    id: root

    // A LexoGlassRole case by name: "floating", "dock", "control", "keycap" or "island".
    property string role: "floating"
    property color tint: "transparent"
    readonly property int glassRole: LexoGlassRole.roleNamed(root.role)

    color: LexoGlassRole.fill(root.glassRole, root.tint)
    border.width: 1
    border.color: LexoGlassRole.edge(root.glassRole)
}
