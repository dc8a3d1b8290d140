pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Sharing

// The sharing popup shown in place of a system sharing picker: a QR code of the share (the link, or
// the pass-phrase text when there is no link), "复制全部" and "用邮件发送". Opened at a point of its
// parent with `openAt(x, y)`, or at the pointer with `openAtPointer()`; closes on Escape or a click
// outside, and after either action.
Popup {
    id: root

    property var items: []

    function openAt(px: real, py: real) {
        root.x = Math.max(0, Math.min(px, (root.parent ? root.parent.width : px) - root.width));
        root.y = Math.max(0, Math.min(py, (root.parent ? root.parent.height : py) - root.height));
        root.open();
    }
    function openAtPointer() {
        const point = actions.pointerIn(root.parent);
        root.openAt(point.x, point.y);
    }

    padding: LexoSpacing.sm
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Opaque, as sheets are: the page behind must not show through the code and the buttons.
    background: LexoSurfacePanel {
        objectName: "sharingPopupSurface"
    }

    SharingPopupActions {
        id: actions

        items: root.items
    }

    Column {
        spacing: LexoSpacing.xs

        LexoQRCode {
            objectName: "sharingQRCode"
            anchors.horizontalCenter: parent.horizontalCenter
            content: actions.qrContent
            size: 140
        }
        LexoButton {
            objectName: "sharingCopyAll"
            width: 168
            label: LexoTexts.text("sharing.copyAll")
            variant: "secondary"
            size: "sm"
            onClicked: {
                actions.copyAll();
                root.close();
            }
        }
        LexoButton {
            objectName: "sharingMail"
            width: 168
            label: LexoTexts.text("sharing.sendByMail")
            variant: "ghost"
            size: "sm"
            onClicked: {
                actions.sendMail();
                root.close();
            }
        }
    }
}
