pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell
import Lexo.Features.FloatingTranslator

// The floating panel's header buttons, in a row at its top-left corner: collapse (the panel hides,
// as Escape does) and the pin that keeps the panel on screen when another application takes the
// focus.
Row {
    id: root

    required property FloatingPinState pinState

    signal collapse

    spacing: 4

    ChromeIconButton {
        objectName: "floatingCollapseButton"
        symbol: "minus"
        help: FloatingTranslatorTexts.text("panel.collapseHelp")
        name: FloatingTranslatorTexts.text("panel.collapse")
        onClicked: root.collapse()
    }

    ChromeIconButton {
        objectName: "floatingPinButton"
        symbol: root.pinState.isPinned ? "pin.fill" : "pin"
        tint: root.pinState.isPinned ? LexoColor.primary : "transparent"
        help: FloatingTranslatorTexts.text(root.pinState.isPinned ? "panel.pinnedHelp" : "panel.pinHelp")
        name: FloatingTranslatorTexts.text(root.pinState.isPinned ? "panel.unpin" : "panel.pin")
        onClicked: root.pinState.isPinned = !root.pinState.isPinned
    }
}
