pragma ComponentBehavior: Bound
import QtQuick

// The caret of the product's text fields (their `cursorDelegate`). It blinks at the desktop's rate
// while the user works and rests solid once the field has been left alone for `restAfterMs`, as
// desktop text fields do: every blink redraws the window, which on a software renderer costs a
// steady share of a core for as long as a focused field sits idle.
Rectangle {
    id: root

    // The field it marks: a cursor delegate's parent, a one-line field (TextField, TextInput) or a
    // text area (TextArea, TextEdit).
    readonly property TextInput line: root.parent as TextInput
    readonly property TextEdit area: root.parent as TextEdit
    readonly property Item field: root.line !== null || root.area !== null ? root.parent : null
    readonly property bool fieldReadOnly: root.line ? root.line.readOnly : root.area ? root.area.readOnly : true
    readonly property bool fieldSelects: root.line ? root.line.selectionStart !== root.line.selectionEnd
        : root.area !== null && root.area.selectionStart !== root.area.selectionEnd
    readonly property int fieldLength: root.line ? root.line.length : root.area ? root.area.length : 0
    property int restAfterMs: 10000
    // Where the caret stands in the field while it is empty (the start of a placeholder the field
    // draws), instead of where the field's alignment puts it; NaN: where the field puts it.
    property real emptyX: NaN
    readonly property real emptyShift: root.field !== null && root.fieldLength === 0 && !isNaN(root.emptyX) ? root.emptyX - root.x : 0
    // Half of a blink period; the desktop's flash time is a whole period, 0 meaning no blink.
    readonly property var hints: Qt.styleHints
    readonly property int halfPeriodMs: root.hints.cursorFlashTime / 2
    // The field's focus as last read. A focus taken back while the window's focus item is still
    // changing (a sheet handing itself the keys as a field behind it takes them) leaves the field
    // without focus but never tells it so; the window's own change is told, so both are listened to.
    property bool focused: false
    readonly property bool shown: root.focused && !root.fieldReadOnly && !root.fieldSelects
    property bool lit: true

    // Lit again at every change; blinking until the field rests, then solid until the next.
    function wake() {
        root.lit = true;
        if (root.shown && root.halfPeriodMs > 0) {
            blink.restart();
            rest.restart();
        } else {
            blink.stop();
            rest.stop();
        }
    }

    width: 1
    color: root.line ? root.line.color : root.area ? root.area.color : "black"
    // The field places the caret itself: a shift moves it without fighting that.
    transform: Translate {
        x: root.emptyShift
    }
    visible: root.shown
    opacity: root.lit ? 1 : 0
    onShownChanged: root.wake()
    onHalfPeriodMsChanged: root.wake()

    function readFocus() {
        root.focused = root.field !== null && root.field.activeFocus;
    }

    Component.onCompleted: root.readFocus()
    onFieldChanged: root.readFocus()

    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            root.readFocus();
        }
    }

    Connections {
        target: root.field

        function onActiveFocusChanged() {
            root.readFocus();
        }
    }

    Connections {
        target: root.line

        function onCursorPositionChanged() {
            root.wake();
        }
        function onTextChanged() {
            root.wake();
        }
    }

    Connections {
        target: root.area

        function onCursorPositionChanged() {
            root.wake();
        }
        function onTextChanged() {
            root.wake();
        }
    }

    Timer {
        id: blink

        objectName: "caretBlink"
        interval: Math.max(root.halfPeriodMs, 1)
        repeat: true
        onTriggered: root.lit = !root.lit
    }

    Timer {
        id: rest

        objectName: "caretRest"
        interval: root.restAfterMs
        onTriggered: {
            blink.stop();
            root.lit = true;
        }
    }
}
