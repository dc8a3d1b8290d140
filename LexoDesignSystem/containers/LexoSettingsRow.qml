pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Lexo.DesignSystem

// One settings row: optional icon, title, optional subtitle and an accessory ("none", "chevron",
// "toggle" or "custom": the row's children) at the end of the title line ("inline") or on its own
// line below, under the title ("stacked"). A "toggle" shows `checked` and emits `toggled(value)`;
// the caller stores it. With `tappable` the whole row is a button that emits `tapped` and dims
// while pressed. Padded 12 above and below; the caller gives the side insets.
Item {
    id: root

    readonly property real lineGap: 2

    required property string title
    property int icon: -1
    // The icon by symbol name ("speaker.wave.2"); `icon` takes a LexoIcon case where the enum reads.
    property string symbol: root.icon >= 0 ? LexoIcon.symbolName(root.icon) : ""
    property string subtitle
    property string accessory: "none"
    property string layout: "inline"
    property bool tappable: false
    property bool checked: false
    default property alias customAccessory: customSlot.data

    readonly property bool hasIcon: root.symbol.length > 0
    readonly property bool stacked: root.layout === "stacked"
    readonly property bool hasAccessory: root.accessory !== "none"

    signal tapped
    signal toggled(bool value)

    width: root.parent ? root.parent.width : root.implicitWidth
    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight + 2 * LexoSpacing.sm
    height: root.implicitHeight

    LexoPressable {
        id: pressable

        objectName: "settingsRowPressable"
        anchors.fill: parent
        visible: root.tappable
        implicitWidth: root.implicitWidth
        implicitHeight: root.implicitHeight
        focusRadius: LexoRadius.sm
        Accessible.name: root.title
        onClicked: root.tapped()
    }

    // Over the pressable, so the accessory takes its own clicks; dims with the pressable.
    ColumnLayout {
        id: content

        objectName: "settingsRowContent"
        y: LexoSpacing.sm
        width: root.width
        spacing: LexoSpacing.xs
        opacity: root.tappable ? pressable.opacity : 1

        RowLayout {
            id: titleLine

            Layout.fillWidth: true
            spacing: LexoSpacing.sm

            Item {
                objectName: "settingsRowIcon"
                visible: root.hasIcon
                Layout.preferredWidth: 24
                Layout.preferredHeight: 20
                Layout.alignment: Qt.AlignVCenter

                LexoSymbol {
                    anchors.centerIn: parent
                    symbol: root.symbol
                    size: 20
                    color: LexoColor.onSurfaceVariant
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                spacing: root.lineGap

                LexoText {
                    objectName: "settingsRowTitle"
                    Layout.fillWidth: true
                    text: root.title
                    textStyle: LexoTextStyle.bodyStrong
                    color: LexoColor.onSurface
                    wrapMode: Text.Wrap
                }

                LexoText {
                    objectName: "settingsRowSubtitle"
                    visible: root.subtitle.length > 0
                    Layout.fillWidth: true
                    text: root.subtitle
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }

            // The spacer of at least 8 before an inline accessory.
            Item {
                visible: !root.stacked && root.hasAccessory
                Layout.preferredWidth: LexoSpacing.xs
            }

            Item {
                id: inlineHost

                visible: !root.stacked && root.hasAccessory
                Layout.preferredWidth: accessorySlot.implicitWidth
                Layout.preferredHeight: accessorySlot.implicitHeight
                Layout.alignment: Qt.AlignVCenter
            }
        }

        Item {
            id: stackedHost

            visible: root.stacked && root.hasAccessory
            Layout.fillWidth: true
            Layout.leftMargin: root.hasIcon ? 36 : 0
            Layout.preferredHeight: accessorySlot.implicitHeight
        }
    }

    Item {
        id: accessorySlot

        objectName: "settingsRowAccessory"
        parent: root.stacked ? stackedHost : inlineHost
        implicitWidth: root.accessory === "chevron" ? chevron.width : root.accessory === "toggle" ? toggle.implicitWidth : root.accessory === "custom" ? customSlot.childrenRect.width : 0
        implicitHeight: root.accessory === "chevron" ? chevron.height : root.accessory === "toggle" ? toggle.implicitHeight : root.accessory === "custom" ? customSlot.childrenRect.height : 0
        width: accessorySlot.implicitWidth
        height: accessorySlot.implicitHeight

        LexoSymbol {
            id: chevron

            objectName: "settingsRowChevron"
            visible: root.accessory === "chevron"
            symbol: "chevron.right"
            size: 16
            color: LexoColor.mutedText
        }

        LexoSwitch {
            id: toggle

            objectName: "settingsRowSwitch"
            visible: root.accessory === "toggle"
            checked: root.checked
            Accessible.name: root.title
            onToggled: {
                const value = toggle.checked;
                toggle.checked = Qt.binding(() => root.checked);
                root.toggled(value);
            }
        }

        Item {
            id: customSlot

            objectName: "settingsRowCustom"
            visible: root.accessory === "custom"
            width: customSlot.childrenRect.width
            height: customSlot.childrenRect.height
        }
    }
}
