pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// One toast: icon, message on one line (ellipsis when too long) and, only when both a label and a
// handler are given, a button. A floating-glass capsule of its content's natural width.
Item {
    id: root

    readonly property real iconGap: 10
    readonly property real iconSize: 15
    readonly property real verticalInset: 10

    property int icon: -1
    property string symbol: root.icon >= 0 ? LexoIcon.symbolName(root.icon) : ""
    property color iconColor: LexoColor.primary
    required property string message
    property string actionLabel: ""
    property bool hasAction: false
    property real maximumWidth: 560

    signal action

    implicitWidth: row.implicitWidth + 2 * LexoSpacing.md
    implicitHeight: row.implicitHeight + 2 * root.verticalInset
    width: Math.min(root.implicitWidth, root.maximumWidth)
    height: root.implicitHeight

    LexoGlass {
        anchors.fill: parent
        role: "floating"
        radius: height / 2
    }

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        x: LexoSpacing.md
        spacing: root.iconGap

        LexoSymbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: root.symbol
            size: root.iconSize
            color: root.iconColor
        }

        LexoText {
            id: messageText

            objectName: "toastMessage"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maximumWidth - 2 * row.x - root.iconSize - row.spacing
                - (actionButton.visible ? actionButton.width + row.spacing : 0))
            text: root.message
            textStyle: LexoTextStyle.body
            color: LexoColor.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        LexoPressable {
            id: actionButton

            objectName: "toastAction"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasAction && root.actionLabel.length > 0
            width: actionText.implicitWidth
            height: actionText.implicitHeight
            Accessible.name: root.actionLabel
            onClicked: root.action()

            LexoText {
                id: actionText

                text: root.actionLabel
                textStyle: LexoTextStyle.bodyStrong
                color: LexoColor.primary
            }
        }
    }
}
