pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Practice

// One module of the layout editor's list: its title, "含英文" where the module shows English, and a
// switch that is on for a shown module and off for a hidden one (flipping it always reports
// `toggled`). A shown row can be dragged (`moved` with the rows it crossed) and moved with Alt+↑/↓;
// a right click or the Menu key opens `menuSections`.
Item {
    id: root

    // {module, title, containsEnglish}
    required property var row
    required property bool shown
    required property var menuSections
    // The distance between two rows, for dragging; 0 for a row that does not move.
    property real dragPitch: 0
    readonly property real dragShift: drag.active ? drag.activeTranslation.y : 0
    readonly property bool switchFocused: toggle.activeFocus

    signal toggled
    signal moved(int steps)

    function openMenu() {
        menu.popup(content, 0, content.height);
    }

    function focusSwitch() {
        toggle.forceActiveFocus(Qt.TabFocusReason);
    }

    z: drag.active ? 1 : 0

    Rectangle {
        id: content

        objectName: "moduleRowContent"
        x: LexoSpacing.xxs
        y: root.dragShift
        width: root.width - 2 * LexoSpacing.xxs
        height: root.height
        radius: LexoRadius.sm
        color: drag.active ? LexoColor.surfaceContainer : "transparent"

        DragHandler {
            id: drag

            objectName: "moduleRowDrag"
            enabled: root.shown && root.dragPitch > 0
            target: null
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            xAxis.enabled: false
            onActiveChanged: {
                if (drag.active)
                    return;
                const steps = Math.round(drag.activeTranslation.y / root.dragPitch);
                if (steps !== 0)
                    root.moved(steps);
            }
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: root.openMenu()
        }

        Row {
            x: LexoSpacing.xs
            width: content.width - 2 * LexoSpacing.xs
            anchors.verticalCenter: parent.verticalCenter
            spacing: LexoSpacing.xs
            opacity: root.shown ? 1 : 0.5

            LexoText {
                objectName: "moduleRowTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, content.width - toggle.width - note.width - 4 * LexoSpacing.xs)
                elide: Text.ElideRight
                text: root.row.title
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurface
            }
            LexoText {
                id: note

                objectName: "moduleRowNote"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.row.containsEnglish
                width: root.row.containsEnglish ? implicitWidth : 0
                text: LexoTexts.text("spellingInfo.containsEnglish")
                textStyle: LexoTextStyle.caption
                color: LexoColor.mutedText
            }
        }

        LexoSwitch {
            id: toggle

            objectName: "moduleRowSwitch"
            compact: true
            anchors.right: parent.right
            anchors.rightMargin: LexoSpacing.xxs
            anchors.verticalCenter: parent.verticalCenter
            checked: root.shown
            Accessible.name: root.row.title
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                    event.accepted = true;
                    root.openMenu();
                    return;
                }
                if (!root.shown || !(event.modifiers & Qt.AltModifier))
                    return;
                if (event.key === Qt.Key_Up)
                    root.moved(-1);
                else if (event.key === Qt.Key_Down)
                    root.moved(1);
                else
                    return;
                event.accepted = true;
            }
            onToggled: {
                toggle.checked = Qt.binding(() => root.shown);
                root.toggled();
            }

            LexoFocusRing {
                visible: toggle.visualFocus
                cornerRadius: toggle.height / 2
            }
        }
    }

    LexoNativeMenuContent {
        id: menu

        objectName: "moduleRowMenu"
        sections: root.menuSections
    }
}
