import QtQuick

Item {
    TextInput {
        text: "x"
    }
}
