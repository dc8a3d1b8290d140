pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// The headword, in a size that shrinks as it grows (32, 24 or 20 by its character count). With a
// stress list ({word, stressed}) the words are drawn instead, stressed ones darker. Wraps onto as
// many lines as it needs across the full width.
Item {
    id: root

    required property string text
    property bool selectable: false
    property var stress: undefined
    property int alignment: Text.AlignLeft

    implicitWidth: edit.implicitWidth
    implicitHeight: edit.implicitHeight

    CardHeroFormat {
        id: format

        text: root.text
        stress: root.stress
        strongColor: LexoColor.onSurface
        softColor: LexoColor.onSurfaceVariant
    }

    TextEdit {
        id: edit

        objectName: "heroText"
        width: root.width
        readOnly: true
        activeFocusOnPress: root.selectable
        selectByMouse: root.selectable
        // Always rich text built from escaped words: a format switched by a binding would parse the
        // plain headword as markup for a moment.
        textFormat: TextEdit.RichText
        text: format.html
        wrapMode: TextEdit.Wrap
        horizontalAlignment: root.alignment
        color: LexoColor.onSurface
        selectionColor: LexoColor.primaryContainer
        selectedTextColor: LexoColor.onPrimaryContainer
        topPadding: -format.overhang
        font.pixelSize: format.fontSize
        font.weight: Font.DemiBold
        font.letterSpacing: format.tracking
    }
}
