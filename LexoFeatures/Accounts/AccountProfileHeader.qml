pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The top of an account page: the 72-point avatar as a button (a pencil badge at its corner while
// the pointer is over it) that asks for the avatar picker, the name line when there is a name and
// the e-mail line when there is one; centred, 10 apart, 16 above and 8 below.
Item {
    id: root

    readonly property real lineGap: 10

    required property AccountIdentity identity
    property string emailLine
    readonly property bool avatarHovered: avatarHover.hovered

    signal avatarClicked

    width: parent ? parent.width : implicitWidth
    implicitHeight: lines.implicitHeight + LexoSpacing.md + LexoSpacing.xs
    height: root.implicitHeight

    Column {
        id: lines

        y: LexoSpacing.md
        width: root.width
        spacing: root.lineGap

        LexoPressable {
            id: avatarButton

            objectName: "avatarButton"
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 72
            implicitHeight: 72
            focusRadius: 36
            Accessible.name: LexoTexts.text("accounts.changeAvatar")
            onClicked: root.avatarClicked()

            // On the button itself, above its content, so its press area does not hide the pointer.
            HoverHandler {
                id: avatarHover

                parent: avatarButton
            }

            LexoAvatar {
                objectName: "pageAvatar"
                avatarID: root.identity.effectiveAvatarID
                text: root.identity.avatarText
                size: 72
            }

            Rectangle {
                objectName: "avatarEditBadge"
                visible: avatarHover.hovered
                x: avatarButton.width - width
                y: avatarButton.height - height
                width: 24
                height: 24
                radius: LexoRadius.md
                color: LexoColor.surfaceContainerHighest
                border.width: 1
                border.color: LexoColor.divider

                LexoSymbol {
                    anchors.centerIn: parent
                    symbol: "pencil"
                    size: 11
                    color: LexoColor.onSurfaceVariant
                }
            }
        }

        LexoText {
            objectName: "pageNameLine"
            visible: root.identity.hasDisplayName
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            text: root.identity.effectiveDisplayName
            textStyle: LexoTextStyle.titleEmphasis
            color: LexoColor.onSurface
        }

        LexoText {
            objectName: "pageEmailLine"
            visible: root.emailLine.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            text: root.emailLine
            textStyle: LexoTextStyle.caption
            color: LexoColor.mutedText
        }
    }
}
