import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

Item {
    id: root

    property TextField field: null
    property bool locked: false

    component Note: TextEdit {
        readOnly: true
    }

    TextField {
        text: "a { b"
        cursorDelegate: LexoCaret {}
    }
    TextField { text: "x"; cursorDelegate: LexoCaret {} }
    TextEdit { readOnly: true }
    T.TextField {
        cursorDelegate: LexoCaret {
            visible: !root.locked
        }
    }
    TextArea
    {
        // The caret is set below.
        cursorDelegate: LexoCaret {}
    }
    TextInput
    {
        readOnly: true
    }
    LexoTextField {
        text: "x"
    }
    Repeater {
        model: 2
        delegate: TextEdit {
            textFormat: Text.PlainText
            readOnly: true
        }
    }
}
