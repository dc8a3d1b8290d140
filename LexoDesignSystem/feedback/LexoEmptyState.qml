pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The placeholder of an empty screen or panel, centred: the feature's `icon` (variant "feature") or
// the sage logo ("brand"), then the optional title and supporting line, an optional call to action
// `cta` { label, variant } that emits `ctaTriggered`, and an optional keyboard hint. As tall as its
// content and unpadded; with `fill` it takes all the space offered, padded 40.
Item {
    id: root

    readonly property real textGap: 6

    property string variant: "feature"
    property int icon: -1
    // The icon by symbol name ("tray"); `icon` takes a LexoIcon case where the enum reads.
    property string symbol: root.icon >= 0 ? LexoIcon.symbolName(root.icon) : ""
    property string title
    property string supporting
    property string keyboardHint
    property bool fill: false
    property var cta: null

    readonly property real padding: root.fill ? 40 : 0
    readonly property bool hasCta: root.cta !== null && root.cta !== undefined

    signal ctaTriggered

    width: root.parent ? root.parent.width : root.implicitWidth
    height: root.fill && root.parent ? root.parent.height : root.implicitHeight
    implicitWidth: Math.max(titleText.implicitWidth, supportingText.implicitWidth, 32) + 2 * root.padding
    implicitHeight: stack.implicitHeight + 2 * root.padding

    Column {
        id: stack

        objectName: "emptyStateStack"
        spacing: LexoSpacing.sm
        anchors.centerIn: parent
        width: Math.max(0, root.width - 2 * root.padding)

        LexoSymbol {
            objectName: "emptyStateIcon"
            visible: root.variant !== "brand"
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: root.symbol
            size: 32
            color: LexoColor.mutedText
            Accessible.ignored: true
        }

        LexoLogo {
            objectName: "emptyStateLogo"
            visible: root.variant === "brand"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 40
            variant: "sage"
            Accessible.ignored: true
        }

        Column {
            objectName: "emptyStateTexts"
            visible: root.title.length > 0 || root.supporting.length > 0
            spacing: root.textGap
            width: parent.width
            Accessible.role: Accessible.StaticText
            Accessible.name: root.title.length > 0 && root.supporting.length > 0 ? root.title + "\n" + root.supporting : root.title + root.supporting

            LexoText {
                id: titleText

                objectName: "emptyStateTitle"
                visible: root.title.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.title
                textStyle: LexoTextStyle.headline
                color: LexoColor.onSurface
            }

            LexoText {
                id: supportingText

                objectName: "emptyStateSupporting"
                visible: root.supporting.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.supporting
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurfaceVariant
            }
        }

        Item {
            visible: root.hasCta
            width: ctaButton.width
            height: ctaButton.height + LexoSpacing.xxs
            anchors.horizontalCenter: parent.horizontalCenter

            LexoButton {
                id: ctaButton

                objectName: "emptyStateCta"
                y: LexoSpacing.xxs
                label: root.hasCta ? root.cta.label : ""
                variant: root.hasCta ? (root.cta.variant ?? "primary") : "primary"
                size: "sm"
                onClicked: root.ctaTriggered()
            }
        }

        LexoText {
            objectName: "emptyStateHint"
            visible: root.keyboardHint.length > 0
            topPadding: LexoSpacing.xxs - textStyle.overhang
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.keyboardHint
            textStyle: LexoTextStyle.caption
            color: LexoColor.mutedText
        }
    }
}
