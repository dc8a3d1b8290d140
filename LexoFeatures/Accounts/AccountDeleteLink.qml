pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The quiet link at the foot of an account page that starts deleting the account: a caption in the
// muted colour, red and underlined while the pointer is over it; centred, 64 below the blocks above.
Item {
    id: root

    required property string label
    readonly property bool hovered: linkHover.hovered

    signal clicked

    width: parent ? parent.width : implicitWidth
    implicitHeight: 64 - 24 + link.implicitHeight
    height: root.implicitHeight

    LexoPressable {
        id: link

        objectName: "deleteLink"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        enabled: root.enabled
        focusRadius: LexoRadius.xs
        Accessible.name: root.label
        onClicked: root.clicked()

        // On the link itself, above its content, so its press area does not hide the pointer.
        HoverHandler {
            id: linkHover

            parent: link
        }

        LexoText {
            objectName: "deleteLinkText"
            text: root.label
            textStyle: LexoTextStyle.caption
            color: linkHover.hovered && root.enabled ? LexoColor.danger : LexoColor.mutedText
            font.underline: linkHover.hovered && root.enabled
        }
    }
}
