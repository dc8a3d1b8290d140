pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// The one modal alert: a title, a message and its buttons, shown while `shown` is true; an empty
// title or message takes no room. `actions`
// are { text, role: "cancel" | "destructive" | "default", action? }, at most one cancel; the cancel
// button stands first, the others follow in the order given, at the trailing edge. Any button closes
// the alert, then runs its action; Escape closes it as the cancel button does. `dismissed` follows
// every close, after the action, so the presenter clears the state that showed it there. The
// keyboard starts on the cancel button, so that Return never confirms a deletion by accident. Inner
// items are named after the alert: "<name>:title", "<name>:message" and each button "<name>:<text>".
// They exist only while the alert is visible: a closed alert (every screen keeps one) lays out no
// text and builds no button, so it costs the window's first frame nothing.
LexoSheet {
    id: root

    required property bool shown
    property string title
    property string message
    property var actions: []

    readonly property real alertWidth: 340
    // The cancel action first, then the others as given.
    readonly property var orderedActions: root.actions.filter(a => a.role === "cancel").concat(root.actions.filter(a => a.role !== "cancel"))
    property var chosen: null
    // The texts and buttons while the alert is visible.
    property Item shownContent: null

    signal dismissed

    width: root.alertWidth
    closePolicy: Popup.CloseOnEscape

    onShownChanged: root.shown ? root.open() : root.close()
    Component.onCompleted: {
        if (root.shown)
            root.open();
    }
    onOpened: {
        root.chosen = null;
        const focused = root.shownContent ? root.shownContent.firstButton() : null;
        if (focused)
            focused.forceActiveFocus();
    }
    onClosed: {
        const action = root.chosen;
        root.chosen = null;
        if (action && typeof action.action === "function")
            action.action();
        root.dismissed();
    }

    function choose(action: var) {
        root.chosen = action;
        root.close();
    }

    Column {
        width: root.availableWidth

        Repeater {
            model: root.visible ? 1 : 0

            delegate: Column {
                id: content

                width: root.availableWidth
                spacing: LexoSpacing.md

                function firstButton(): Item {
                    return buttons.itemAt(0);
                }

                Component.onCompleted: root.shownContent = content

                LexoText {
                    objectName: root.objectName + ":title"
                    width: parent.width
                    visible: root.title.length > 0
                    text: root.title
                    textStyle: LexoTextStyle.titleEmphasis
                    color: LexoColor.onSurface
                    wrapMode: Text.Wrap
                }
                LexoText {
                    objectName: root.objectName + ":message"
                    width: parent.width
                    visible: root.message.length > 0
                    text: root.message
                    textStyle: LexoTextStyle.body
                    color: LexoColor.onSurfaceVariant
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.3
                }
                Row {
                    anchors.right: parent.right
                    spacing: LexoSpacing.xs

                    Repeater {
                        id: buttons

                        model: root.orderedActions

                        delegate: LexoButton {
                            required property var modelData

                            objectName: root.objectName + ":" + modelData.text
                            label: modelData.text
                            size: "sm"
                            variant: modelData.role === "destructive" ? "danger" : modelData.role === "cancel" ? "secondary" : "primary"
                            onClicked: root.choose(modelData)
                        }
                    }
                }
            }
        }
    }
}
