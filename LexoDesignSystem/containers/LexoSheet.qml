pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// A modal sheet centred over its window, on a dimmed backdrop. Closes on Escape.
Popup {
    id: root

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: LexoSpacing.xl

    background: Rectangle {
        color: LexoColor.surface
        radius: LexoRadius.lg
        border.width: 1
        border.color: LexoColor.outlineVariant
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(15 / 255, 15 / 255, 20 / 255, 0.32)
    }
}
