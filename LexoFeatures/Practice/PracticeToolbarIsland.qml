pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The floating capsule of the practice screen: three slots (leading, centre, trailing) in a row,
// 16 apart, parted by short dividers, on island glass with a large shadow. It is always as wide as
// its content.
Item {
    id: root

    default property alias leading: leadingSlot.data
    property alias center: centerSlot.data
    property alias trailing: trailingSlot.data

    readonly property real sidePadding: LexoSpacing.lg

    implicitWidth: row.implicitWidth + 2 * root.sidePadding
    implicitHeight: 46
    width: root.implicitWidth
    height: root.implicitHeight

    component Divider: Rectangle {
        objectName: "islandDivider"
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        width: 1
        height: 16
        radius: width / 2
        color: Qt.alpha(LexoColor.onSurfaceVariant, 0.25)
    }

    LexoShadowView {
        anchors.fill: parent
        cornerRadius: height / 2
        shadow: LexoShadow.large
    }
    LexoGlass {
        objectName: "islandGlass"
        anchors.fill: parent
        radius: height / 2
        role: "island"
    }

    Row {
        id: row

        x: root.sidePadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: LexoSpacing.md

        Row {
            id: leadingSlot

            objectName: "islandLeading"
            anchors.verticalCenter: parent.verticalCenter
        }
        Divider {}
        Row {
            id: centerSlot

            objectName: "islandCenter"
            anchors.verticalCenter: parent.verticalCenter
        }
        Divider {}
        Row {
            id: trailingSlot

            objectName: "islandTrailing"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
