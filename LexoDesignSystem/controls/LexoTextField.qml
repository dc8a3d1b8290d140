pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// The product's text field: plain text on the lowest surface in a 12-point rounded rectangle,
// padded 12 × 8, with its border drawn inside the edge: 1 point outlineVariant while unfocused,
// 1.5 points primary while it has keyboard focus. The outer size never changes with focus.
TextField {
    id: root

    readonly property bool isFocused: root.activeFocus

    color: LexoColor.onSurface
    leftPadding: LexoSpacing.sm
    rightPadding: LexoSpacing.sm
    topPadding: LexoSpacing.xs
    bottomPadding: LexoSpacing.xs
    font.pixelSize: LexoTextStyle.body.size
    placeholderTextColor: LexoColor.mutedText
    selectionColor: Qt.alpha(LexoColor.primary, 0.3)
    selectedTextColor: LexoColor.onSurface
    cursorDelegate: LexoCaret {}

    background: Rectangle {
        objectName: "fieldBackground"
        implicitWidth: 200
        radius: LexoRadius.md
        color: LexoColor.surfaceContainerLowest
        border.width: root.isFocused ? LexoState.focusBorderWidth : LexoState.borderWidth
        border.color: root.isFocused ? LexoColor.primary : LexoColor.outlineVariant
    }
}
