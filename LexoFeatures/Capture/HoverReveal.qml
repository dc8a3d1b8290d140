pragma ComponentBehavior: Bound
import QtQuick

// A container that knows whether the pointer is over any part of it: `isHovered` turns true when
// the pointer enters and false when it leaves (written only on change). Its content reads the flag.
// A focus scope, so that `activeFocus` says the keyboard is inside it.
FocusScope {
    id: root

    readonly property bool isHovered: hover.hovered
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    HoverHandler {
        id: hover
    }

    Item {
        id: holder

        width: root.width
        height: root.height
    }
}
