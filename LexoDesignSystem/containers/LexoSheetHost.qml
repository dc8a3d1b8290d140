pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The modal sheet a screen builds from one of its sheet slots (a `Component`): open from the start,
// no padding of its own (the sheet inside pads itself), and `dismissed` once it has closed, however
// it closed, so the screen can let it go. The slot declares the inputs the screen passes.
LexoSheet {
    id: root

    signal dismissed

    padding: 0
    Component.onCompleted: root.open()
    onClosed: root.dismissed()
}
