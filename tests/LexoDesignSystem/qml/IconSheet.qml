pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// Every icon of the vocabulary at 24 points in the primary colour, with its symbol name.
Rectangle {
    id: root

    color: LexoColor.surface

    Grid {
        objectName: "iconGrid"
        x: 16
        y: 16
        columns: 4
        columnSpacing: 16
        rowSpacing: 10

        Repeater {
            model: 32

            delegate: Row {
                id: cell

                required property int index

                width: 200
                spacing: 8

                LexoSymbol {
                    objectName: "icon" + cell.index
                    icon: cell.index
                    size: 24
                    color: LexoColor.primary
                }

                LexoText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 168
                    elide: Text.ElideRight
                    text: LexoIcon.symbolName(cell.index)
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                }
            }
        }
    }

    Row {
        x: 16
        y: 560
        spacing: 6

        LexoText {
            objectName: "besideText"
            text: "跟读 follow"
            textStyle: LexoTextStyle.title2
        }

        LexoSymbol {
            objectName: "unsizedIcon"
            anchors.verticalCenter: parent.verticalCenter
            icon: LexoIcon.volume
            textSize: LexoTextStyle.title2.size
            color: LexoColor.danger
        }

        LexoSymbol {
            objectName: "unknownIcon"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "no.such.symbol"
            textSize: LexoTextStyle.title2.size
            color: LexoColor.outline
        }
    }
}
