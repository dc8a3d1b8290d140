pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// The design system's push button: a label with an optional leading symbol in one of five variants
// ("primary", "secondary", "tonal", "ghost", "danger") and three sizes ("sm", "md", "lg"). Disabled
// through the inherited `enabled`; while `isLoading` a spinner takes the symbol's place and nothing
// runs. `clicked` is emitted only while the button is interactive, checked again at that moment;
// a caller's shortcut calls `activate()`. With `fullWidth` it takes its parent's width. Focusing the
// button focuses its pressable, which takes Space and Return.
FocusScope {
    id: root

    required property string label
    property string variant: "primary"
    property string size: "md"
    property string systemImage
    property bool isLoading: false
    property bool fullWidth: false

    readonly property bool interactive: root.enabled && !root.isLoading
    readonly property real buttonHeight: root.size === "sm" ? 36 : root.size === "lg" ? 52 : 44
    readonly property real horizontalPadding: root.size === "sm" ? LexoSpacing.sm : root.size === "lg" ? LexoSpacing.lg : LexoSpacing.md
    readonly property var textStyle: root.size === "sm" ? LexoTextStyle.label : root.size === "lg" ? LexoTextStyle.headline : LexoTextStyle.bodyStrong
    readonly property color contentColor: {
        if (!root.interactive)
            return Qt.alpha(LexoColor.onSurface, LexoState.disabledOpacity);
        if (root.variant === "primary")
            return LexoColor.onPrimary;
        if (root.variant === "tonal")
            return LexoColor.primary;
        if (root.variant === "danger")
            return LexoColor.danger;
        return LexoColor.onSurface;
    }
    readonly property color fillColor: {
        if (root.variant === "secondary")
            return LexoColor.surfaceContainerLowest;
        if (root.variant === "ghost")
            return "transparent";
        if (!root.interactive)
            return Qt.alpha(LexoColor.onSurface, LexoState.disabledFillOpacity);
        if (root.variant === "tonal")
            return LexoColor.accentContainer;
        if (root.variant === "danger")
            return LexoColor.dangerContainer;
        return LexoColor.primary;
    }

    signal clicked

    // Runs the button's action when it is interactive right now; for shortcuts that trigger it.
    function activate() {
        if (root.enabled && !root.isLoading)
            root.clicked();
    }

    implicitWidth: row.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: root.buttonHeight
    width: root.fullWidth && root.parent ? root.parent.width : root.implicitWidth
    height: root.buttonHeight
    Accessible.role: Accessible.Button
    Accessible.name: root.label

    LexoPressable {
        id: pressable

        objectName: "buttonPressable"
        anchors.fill: parent
        focus: true
        enabled: !root.isLoading
        implicitWidth: root.implicitWidth
        implicitHeight: root.implicitHeight
        focusRadius: LexoRadius.md
        Accessible.name: root.label
        onClicked: root.activate()

        Rectangle {
            objectName: "buttonChrome"
            anchors.fill: parent
            radius: LexoRadius.md
            color: root.fillColor
            border.width: root.variant === "secondary" ? LexoState.borderWidth : 0
            border.color: LexoColor.divider
        }

        Row {
            id: row

            anchors.centerIn: parent
            spacing: LexoSpacing.xs

            LexoSpinner {
                objectName: "buttonSpinner"
                visible: root.isLoading
                running: root.isLoading
                width: 16
                height: 16
                padding: 0
                anchors.verticalCenter: parent.verticalCenter
                palette.dark: root.contentColor
            }

            LexoSymbol {
                objectName: "buttonSymbol"
                visible: !root.isLoading && root.systemImage.length > 0
                symbol: root.systemImage
                color: root.contentColor
                anchors.verticalCenter: parent.verticalCenter
            }

            LexoText {
                objectName: "buttonLabel"
                text: root.label
                textStyle: root.textStyle
                color: root.contentColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
