import QtQuick
import QtQuick.Controls.Basic

Item {
    TextField {
        // cursorDelegate: LexoCaret {}
        placeholderText: "readOnly: true"
        /* cursorDelegate: LexoCaret {}
           readOnly: true */
    }
}
