import QtQuick
import QtQuick.Controls.Basic

// Only the inner field rests its caret; the outer one does not.
TextArea {
    TextEdit { readOnly: true }
    Item {
        TextInput { cursorDelegate: LexoCaret {} }
    }
}
