pragma ComponentBehavior: Bound
import QtQuick

// Text in the product's type. Plain text unless a caller opts into styled runs, so that backend and
// user strings never render as markup.
Text {
    textFormat: Text.PlainText
}
