pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem

// A modal alert of the account pages, shown while `shown` is true: title, message and buttons
// [{ text, role: "cancel" | "destructive" | "default", action? }]. Any button closes it before its
// action runs; Escape closes it as "cancel" does. `closed` tells the page to clear its flag.
Dialog {
    id: root

    required property bool shown
    required property string heading
    required property string message
    required property var actions

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: 340
    padding: LexoSpacing.xl

    onShownChanged: root.shown ? root.open() : root.close()
    Component.onCompleted: {
        if (root.shown)
            root.open();
    }
    // The keyboard starts on "取消" where there is one, so that Return never deletes by accident.
    onOpened: {
        if (root.actions.length === 0)
            return;
        let chosen = root.actions[root.actions.length - 1];
        for (let i = 0; i < root.actions.length; ++i) {
            if (root.actions[i].role === "cancel")
                chosen = root.actions[i];
        }
        const target = root.descendantNamed(root.objectName + "Button:" + chosen.text);
        // A button takes keys on its pressable.
        if (!target)
            return;
        for (let i = 0; i < target.children.length; ++i) {
            if (target.children[i].objectName === "buttonPressable")
                target.children[i].forceActiveFocus();
        }
    }

    // The content's item of that name (the buttons are built inside the deferred content).
    function descendantNamed(name: string): Item {
        const pending = [root.contentItem];
        while (pending.length > 0) {
            const item = pending.pop();
            if (item.objectName === name)
                return item;
            for (let i = 0; i < item.children.length; ++i)
                pending.push(item.children[i]);
        }
        return null;
    }

    function choose(action: var) {
        root.close();
        if (typeof action.action === "function")
            action.action();
    }

    background: Rectangle {
        color: LexoColor.surface
        radius: LexoRadius.lg
        border.width: 1
        border.color: LexoColor.outlineVariant
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(15 / 255, 15 / 255, 20 / 255, 0.32)
    }

    contentItem: Column {
        spacing: LexoSpacing.md

        LexoText {
            objectName: root.objectName + "Title"
            width: root.availableWidth
            text: root.heading
            textStyle: LexoTextStyle.titleEmphasis
            color: LexoColor.onSurface
            wrapMode: Text.Wrap
        }
        LexoText {
            objectName: root.objectName + "Message"
            width: root.availableWidth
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
                model: root.actions

                delegate: LexoButton {
                    required property var modelData

                    objectName: root.objectName + "Button:" + modelData.text
                    label: modelData.text
                    size: "sm"
                    variant: modelData.role === "destructive" ? "danger" : modelData.role === "cancel" ? "secondary" : "primary"
                    onClicked: root.choose(modelData)
                }
            }
        }
    }
}
