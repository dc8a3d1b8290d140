import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// An elevated card with one line in it, on the app's background.
Rectangle {
    width: 240
    height: 160
    color: LexoColor.background

    CardShell {
        objectName: "shell"
        x: 20
        y: 20
        width: 200

        Text {
            text: "card"
            textFormat: Text.PlainText
        }
    }
}
