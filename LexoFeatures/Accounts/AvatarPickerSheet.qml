pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// The avatar chooser of both account pages: "选择头像", a close button, and the catalogue's avatars at
// 48 in six columns of 56 (12 apart), the current one ringed. A press emits `picked` with the id
// (the current one too); the sheet does not close itself for it: its page does. The close button
// (or Escape) closes it without a pick.
LexoSheet {
    id: root

    required property var avatarIDs
    property string currentID

    signal picked(string avatarID)

    // 480 high where the window has room, else the window's height less a margin: the grid scrolls
    // inside the sheet and never runs past its edge.
    // At most this high, and never past the window's edge.
    readonly property real tallestHeight: 480
    readonly property real sheetHeight: Math.min(root.tallestHeight, root.parent ? root.parent.height - 2 * LexoSpacing.lg : root.tallestHeight)

    objectName: "avatarPickerSheet"
    padding: 0

    LexoSheetContainer {
        id: container

        sheetWidth: "regular"
        sheetHeight: root.sheetHeight

        Item {
            width: container.contentWidth
            height: root.sheetHeight

            Item {
                id: header

                objectName: "avatarPickerHeader"
                width: parent.width
                height: title.implicitHeight + 2 * LexoSpacing.md

                LexoText {
                    id: title

                    objectName: "avatarPickerTitle"
                    x: LexoSpacing.lg
                    anchors.verticalCenter: parent.verticalCenter
                    text: LexoTexts.text("accounts.chooseAvatar")
                    textStyle: LexoTextStyle.titleEmphasis
                    color: LexoColor.onSurface
                }

                LexoPressable {
                    objectName: "avatarPickerClose"
                    anchors.right: parent.right
                    anchors.rightMargin: LexoSpacing.lg
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 18
                    implicitHeight: 18
                    focusRadius: LexoRadius.xs
                    Accessible.name: LexoTexts.text("common.close")
                    onClicked: root.close()

                    LexoSymbol {
                        symbol: "xmark"
                        size: 18
                        color: LexoColor.mutedText
                    }
                }
            }

            GridView {
                id: grid

                objectName: "avatarGrid"
                // Six columns of 56, 12 apart: the last column's gap falls outside the grid's centre.
                readonly property real columnsWidth: 6 * 56 + 5 * 12

                anchors.top: header.bottom
                anchors.bottom: parent.bottom
                x: (parent.width - grid.columnsWidth) / 2
                width: grid.columnsWidth + 12
                topMargin: LexoSpacing.md
                bottomMargin: LexoSpacing.md
                cellWidth: 56 + 12
                cellHeight: 54 + 12
                clip: true
                // Every avatar is built, so that each is there for the keyboard and the ring.
                cacheBuffer: 8 * grid.cellHeight
                boundsBehavior: Flickable.StopAtBounds
                model: root.avatarIDs

                // In the room the last column's gap leaves, while the avatars overflow.
                ScrollBar.vertical: ScrollBar {
                    policy: grid.contentHeight > grid.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Item {
                    id: cell

                    required property string modelData
                    required property int index
                    readonly property bool isCurrent: root.currentID.length > 0 && root.currentID === cell.modelData

                    objectName: "avatarCell:" + cell.modelData
                    width: 56
                    height: 54

                    LexoPressable {
                        objectName: "avatarChoice:" + cell.modelData
                        anchors.centerIn: parent
                        implicitWidth: 54
                        implicitHeight: 54
                        focusRadius: 27
                        Accessible.name: cell.modelData
                        onClicked: root.picked(cell.modelData)

                        LexoAvatar {
                            x: 3
                            y: 3
                            avatarID: cell.modelData
                            size: 48
                        }

                        Rectangle {
                            objectName: "avatarRing:" + cell.modelData
                            visible: cell.isCurrent
                            x: 3
                            y: 3
                            width: 48
                            height: 48
                            radius: width / 2
                            color: "transparent"
                            border.width: 2.5
                            border.color: LexoColor.primary
                        }
                    }
                }
            }
        }
    }
}
