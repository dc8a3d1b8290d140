pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// The product's text field: plain text on the lowest surface in a 12-point rounded rectangle,
// padded 12 × 8, with its border drawn inside the edge: 1 point outlineVariant while unfocused,
// 1.5 points primary while it has keyboard focus. The outer size never changes with focus. The
// placeholder shows while the field is empty, focused or not, in any alignment, and the caret of
// the empty field stands at its start.
TextField {
    id: root

    readonly property bool isFocused: root.activeFocus
    readonly property real placeholderStart: {
        const room = placeholder.width - placeholder.contentWidth;
        if (root.effectiveHorizontalAlignment === TextInput.AlignHCenter)
            return placeholder.x + room / 2;
        return root.effectiveHorizontalAlignment === TextInput.AlignRight ? placeholder.x + room : placeholder.x;
    }

    color: LexoColor.onSurface
    leftPadding: LexoSpacing.sm
    rightPadding: LexoSpacing.sm
    topPadding: LexoSpacing.xs
    bottomPadding: LexoSpacing.xs
    font.pixelSize: LexoTextStyle.body.size
    // The style's own placeholder hides in a focused field that centres its text: this field draws
    // its own.
    placeholderTextColor: "transparent"
    selectionColor: Qt.alpha(LexoColor.primary, 0.3)
    selectedTextColor: LexoColor.onSurface
    cursorDelegate: LexoCaret {
        emptyX: placeholder.visible ? root.placeholderStart : NaN
    }

    Text {
        id: placeholder

        objectName: "fieldPlaceholder"
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.height - root.topPadding - root.bottomPadding
        visible: root.length === 0 && root.preeditText.length === 0 && placeholder.text.length > 0
        text: root.placeholderText
        textFormat: Text.PlainText
        font: root.font
        color: LexoColor.mutedText
        horizontalAlignment: root.effectiveHorizontalAlignment
        verticalAlignment: root.verticalAlignment
        elide: Text.ElideRight
        renderType: root.renderType
    }

    background: Rectangle {
        objectName: "fieldBackground"
        implicitWidth: 200
        radius: LexoRadius.md
        color: LexoColor.surfaceContainerLowest
        border.width: root.isFocused ? LexoState.focusBorderWidth : LexoState.borderWidth
        border.color: root.isFocused ? LexoColor.primary : LexoColor.outlineVariant
    }
}
