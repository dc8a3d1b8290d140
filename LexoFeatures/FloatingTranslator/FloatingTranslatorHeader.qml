pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.FloatingTranslator

// The floating panel's header buttons, in a row at its top-left corner: collapse (the panel hides,
// as Escape does) and the pin that keeps the panel on screen when another application takes the
// focus.
Row {
    id: root

    required property FloatingPinState pinState

    signal collapse

    spacing: LexoSpacing.xxs

    ChromeIconButton {
        objectName: "floatingCollapseButton"
        symbol: "minus"
        help: LexoTexts.text("floatingTranslator.panel.collapseHelp")
        name: LexoTexts.text("floatingTranslator.panel.collapse")
        onClicked: root.collapse()
    }

    ChromeIconButton {
        objectName: "floatingPinButton"
        symbol: root.pinState.isPinned ? "pin.fill" : "pin"
        tint: root.pinState.isPinned ? LexoColor.primary : "transparent"
        help: LexoTexts.text(root.pinState.helpKey)
        name: LexoTexts.text(root.pinState.isPinned ? "floatingTranslator.panel.unpin" : "floatingTranslator.panel.pin")
        onClicked: root.pinState.isPinned = !root.pinState.isPinned
    }
}
