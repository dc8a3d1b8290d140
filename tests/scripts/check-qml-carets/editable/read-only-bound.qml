import QtQuick

Item {
    id: root

    property bool locked: true

    // Editable whenever it is not locked.
    TextEdit {
        readOnly: root.locked
    }
}
