import QtQuick
import QtQuick.Controls.Basic

Item {
    TextArea
    {
        text: "x"
    }
}
