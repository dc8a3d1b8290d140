pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A read-only text of the detail card that the user can select and copy, wrapping at its width, in a
// design-system text style. Plain text unless the caller gives escaped rich text.
TextEdit {
    id: root

    property var textStyle: LexoTextStyle.body

    readOnly: true
    selectByMouse: true
    activeFocusOnTab: false
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    color: LexoColor.bodyText
    selectionColor: Qt.alpha(LexoColor.primary, 0.3)
    selectedTextColor: LexoColor.onSurface
    topPadding: -root.textStyle.overhang
    font.pixelSize: root.textStyle.size
    font.weight: root.textStyle.weight
    font.letterSpacing: root.textStyle.tracking
}
