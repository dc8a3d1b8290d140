import QtQuick
import QtQuick.Templates as T

// A field written with its module's qualifier, no caret of its own.
T.TextField {
    text: "x"
}
