pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lexo.DesignSystem

// A card's top row: the capture time; at the trailing end the delete control (shown while the
// pointer is over the card), the library status and the save toggle.
RowLayout {
    id: root

    required property string time
    property bool isSaved: false
    // Strings, or undefined when absent.
    property var savedGroupName: undefined
    property var alreadyInLibraryGroupName: undefined
    // The pointer is over the whole card (tracked by the caller).
    property bool isHovered: false
    // Whether the card offers deleting (a delete control) and moving to another group.
    property bool deletable: false
    property bool groupChangeable: false
    // A save is running: a spinner stands in for the save toggle's mark.
    property bool saving: false
    // When not empty, the last save failed: the toggle shows in the error colour with this tooltip.
    property string saveFailureTip: ""
    // When not empty, what the saved toggle says in place of "saved, click to unsave": a saved card
    // that cannot be taken out here says so.
    property string savedTip: ""
    // A group picker opened from this row is up: the save toggle shows no tooltip over it.
    property bool pickerOpen: false
    // The word is in the library already, though not saved from this card.
    readonly property bool alreadyInLibrary: !root.isSaved && typeof root.alreadyInLibraryGroupName === "string" && root.alreadyInLibraryGroupName.length > 0

    signal save
    signal unsave
    signal changeGroup
    signal deleteCard

    spacing: 6

    LexoText {
        objectName: "metaTime"
        Layout.alignment: Qt.AlignVCenter
        text: root.time
        textStyle: LexoTextStyle.caption
        color: LexoColor.mutedText
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumHeight: 28
    }

    // Hidden, it keeps its 28 × 28 place so that nothing shifts when the pointer enters the card,
    // and it takes neither clicks nor focus: Space on an invisible control would delete the card.
    Item {
        objectName: "deleteControl"
        visible: root.deletable
        Layout.preferredWidth: 28
        Layout.preferredHeight: 28
        Layout.alignment: Qt.AlignVCenter
        opacity: root.isHovered ? 1 : 0

        Behavior on opacity {
            enabled: LexoMotion.instant !== null

            NumberAnimation {
                duration: LexoMotion.instant ? LexoMotion.instant.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.instant ? LexoMotion.instant.bezierCurve : [0.2, 0, 0, 1, 1, 1]
            }
        }

        // The button is made when the pointer first enters the card and kept from then on.
        Repeater {
            id: trashMaker

            property bool made: false

            model: root.deletable && (root.isHovered || trashMaker.made) ? 1 : 0
            onItemAdded: trashMaker.made = true

            delegate: LexoPressable {
                id: trash

                objectName: "deleteButton"
                width: 28
                height: 28
                implicitWidth: 28
                implicitHeight: 28
                enabled: root.isHovered
                activeFocusOnTab: root.isHovered
                Accessible.name: LexoTexts.text("common.delete")
                toolTip: LexoTexts.text("common.delete")
                onClicked: root.deleteCard()

                LexoSymbol {
                    anchors.centerIn: parent
                    symbol: "trash"
                    size: 16
                    color: trash.hovered ? LexoColor.danger : LexoColor.onSurfaceVariant
                }
            }
        }
    }

    LexoTag {
        objectName: "alreadyInLibraryTag"
        Layout.alignment: Qt.AlignVCenter
        visible: root.alreadyInLibrary
        label: LexoTexts.text("common.inLibrary")
        tone: "neutral"
    }

    LexoPressable {
        objectName: "savedGroupChip"
        Layout.alignment: Qt.AlignVCenter
        visible: root.isSaved
        implicitWidth: groupTag.width
        implicitHeight: groupTag.height
        focusRadius: groupTag.radius
        Accessible.name: groupTag.label
        onClicked: {
            if (root.groupChangeable)
                root.changeGroup();
        }

        LexoTag {
            id: groupTag

            label: typeof root.savedGroupName === "string" ? root.savedGroupName : LexoTexts.text("common.inbox")
            tone: "accent"
            trailingIcon: "chevron.down"
        }
    }

    LexoPressable {
        id: saveToggle

        readonly property bool failed: !root.isSaved && root.saveFailureTip.length > 0
        readonly property string tooltip: root.isSaved ? (root.savedTip.length > 0 ? root.savedTip : LexoTexts.text("common.savedTapToUnsave")) : saveToggle.failed ? root.saveFailureTip : LexoTexts.text("common.saveToLibrary")

        objectName: "saveToggle"
        implicitWidth: 28
        implicitHeight: 28
        Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
        Accessible.name: saveToggle.tooltip
        toolTip: root.pickerOpen ? "" : saveToggle.tooltip
        onClicked: root.isSaved ? root.unsave() : root.save()

        LexoSymbol {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.saving
            // Filled wherever the word is in the library, beside "已在词库" too.
            symbol: root.isSaved || root.alreadyInLibrary ? "bookmark.fill" : "bookmark"
            size: 18
            color: saveToggle.failed ? LexoColor.error : LexoColor.primary
        }

        // Made by the first save and kept, so that it can fade out. Placed in the toggle by position, not
        // by anchors to its parent, which is null while the spinner is made and while a card that goes
        // takes it with it.
        Repeater {
            id: spinnerMaker

            property bool made: false

            model: root.saving || spinnerMaker.made ? 1 : 0
            onItemAdded: spinnerMaker.made = true

            delegate: LexoSpinner {
                objectName: "saveSpinner"
                x: saveToggle.width - 18
                y: Math.round((saveToggle.height - 18) / 2)
                width: 18
                height: 18
                padding: 0
                visible: root.saving
                running: root.saving
            }
        }
    }
}
