pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Lexo.DesignSystem

Window {
    id: root
    objectName: "mainWindow"
    title: "Lexo"
    width: 1100
    height: 720
    minimumWidth: 760
    minimumHeight: 520
    visible: true
    color: "#F6F5F2"

    LexoText {
        objectName: "launchTitle"
        anchors.centerIn: parent
        text: "Lexo"
        color: "#635A4A"
        font.pixelSize: 28
    }
}
