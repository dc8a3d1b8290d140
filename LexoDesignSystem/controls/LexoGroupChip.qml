pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A library group's capsule: optional icon, the name on one line, an optional count and trailing
// icon. On the "floating" surface it brings its own glass and small shadow and, when active, a
// tinted fill and a 1.5 border; inactive it brightens under the pointer. On "onGlass" it draws only
// a tinted fill (0.08/0.14 inactive, 0.16/0.22 active, not hovered/hovered). Changes of `isActive`
// ease over LexoMotion.quick. `count` is an integer or null (no number and no gap).
LexoPressable {
    id: root

    readonly property real iconGap: 6

    required property string label
    property var count: null
    // Icons by symbol name ("tray"); `icon`/`trailingIcon` take a LexoIcon case where the enum reads.
    property int icon: -1
    property int trailingIcon: -1
    property string symbol: root.icon >= 0 ? LexoIcon.symbolName(root.icon) : ""
    property string trailingSymbol: root.trailingIcon >= 0 ? LexoIcon.symbolName(root.trailingIcon) : ""
    property bool isActive: false
    property string surface: "floating"

    readonly property bool floating: root.surface !== "onGlass"
    readonly property color contentColor: root.isActive ? LexoColor.primary : LexoColor.onSurfaceVariant
    readonly property string countText: typeof root.count === "number" && Number.isFinite(root.count) ? Math.trunc(root.count).toString() : ""
    readonly property real fillOpacity: {
        if (root.floating)
            return root.isActive ? LexoState.selectedOpacity : 0;
        if (root.isActive)
            return root.hovered ? 0.22 : 0.16;
        return root.hovered ? 0.14 : 0.08;
    }

    implicitWidth: row.implicitWidth + 2 * LexoSpacing.sm
    implicitHeight: row.implicitHeight + 12
    Accessible.name: root.countText.length > 0 ? root.label + " " + root.countText : root.label
    focusRadius: root.height / 2
    Accessible.checkable: true
    Accessible.checked: root.isActive

    LexoShadowView {
        visible: root.floating
        anchors.fill: parent
        cornerRadius: height / 2
        shadow: LexoShadow.small
    }

    LexoGlass {
        visible: root.floating
        anchors.fill: parent
        radius: height / 2
        role: "floating"
    }

    Rectangle {
        objectName: "groupChipFill"
        anchors.fill: parent
        radius: height / 2
        color: Qt.alpha(LexoColor.primary, root.fillOpacity)
        border.width: root.floating && root.isActive ? LexoState.focusBorderWidth : 0
        border.color: LexoColor.primary

        Behavior on color {
            enabled: LexoMotion.quick !== null
            ColorAnimation {
                duration: LexoMotion.quick ? LexoMotion.quick.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.quick ? LexoMotion.quick.bezierCurve : []
            }
        }
    }

    Row {
        id: row

        x: LexoSpacing.sm
        y: 6
        spacing: root.iconGap

        LexoSymbol {
            objectName: "groupChipIcon"
            visible: root.symbol.length > 0
            symbol: root.symbol
            size: 13
            color: root.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }

        LexoText {
            id: labelText

            objectName: "groupChipLabel"
            text: root.label
            textStyle: LexoTextStyle.label
            color: root.contentColor
            maximumLineCount: 1
            anchors.verticalCenter: parent.verticalCenter
        }

        LexoText {
            objectName: "groupChipCount"
            visible: root.countText.length > 0
            text: root.countText
            textStyle: LexoTextStyle.caption
            color: root.isActive ? LexoColor.primary : LexoColor.mutedText
            // On the name's baseline: the smaller digits would ride high if centred.
            anchors.baseline: labelText.baseline
        }

        LexoSymbol {
            objectName: "groupChipTrailingIcon"
            visible: root.trailingSymbol.length > 0
            symbol: root.trailingSymbol
            size: 12
            color: root.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    // Brightness +0.04 while hovered, floating and inactive.
    Rectangle {
        objectName: "chipHoverOverlay"
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, root.floating && root.hovered && !root.isActive ? 0.04 : 0)
    }
}
