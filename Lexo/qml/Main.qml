import QtQuick
import QtQuick.Window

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
}
