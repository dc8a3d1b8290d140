import QtQuick
import QtQuick.Controls.Basic

Item {
    TextField { text: "x" }
}
