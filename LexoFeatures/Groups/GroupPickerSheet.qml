pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Groups

// The modal sheet in which the user picks the library group a word goes to: the system inbox group,
// a divider, the other groups in order, a divider and the create row (only when creation is offered),
// or the empty state without groups. The create form is a second modal sheet. The sheet never closes
// itself: picks and Cancel (also Escape) go to `picker`, and the presenter hides it.
LexoSheet {
    id: root

    readonly property real rowGap: 2
    readonly property real rowInset: 10

    required property GroupPickerSheetState picker
    property string title: LexoTexts.text("groups.saveToLibrary")

    padding: 0
    closePolicy: Popup.NoAutoClose

    FocusScope {
        id: body

        // The title row with its padding; the list and the empty state start below it.
        readonly property real headerRoom: header.y + header.height + LexoSpacing.sm

        objectName: "groupPicker"
        implicitWidth: 400
        // As high as its rows up to a cap, past which the list scrolls; the empty state keeps its room.
        implicitHeight: root.picker.hasGroups ? body.headerRoom + Math.min(list.implicitHeight, 420) : Math.max(360, body.headerRoom + 240)
        focus: true
        Keys.onEscapePressed: root.picker.cancel()

        LexoSheetHeader {
            id: header

            objectName: "groupPickerHeader"
            x: LexoSpacing.lg
            y: LexoSpacing.lg
            width: body.width - 2 * LexoSpacing.lg
            title: root.title
            actionLabel: LexoTexts.text("common.cancel")
            actionStyle: "text"
            onActionClicked: root.picker.cancel()
        }

        ScrollView {
            id: scroller

            objectName: "groupPickerList"
            visible: root.picker.hasGroups
            y: body.headerRoom
            width: body.width
            height: body.height - body.headerRoom
            contentWidth: scroller.availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            Column {
                id: list

                x: LexoSpacing.xs
                width: body.width - 2 * LexoSpacing.xs
                spacing: root.rowGap
                bottomPadding: LexoSpacing.md

                GroupPickerRow {
                    objectName: "groupPickerSystemRow"
                    visible: root.picker.systemGroup !== null && root.picker.systemGroup !== undefined
                    width: list.width
                    group: root.picker.systemGroup ? root.picker.systemGroup : ({ "id": "", "name": "", "isSystem": false, "countText": "" })
                    onClicked: root.picker.pick(root.picker.systemGroup.id)
                }

                Item {
                    objectName: "groupPickerSystemDivider"
                    visible: root.picker.systemGroup !== null && root.picker.systemGroup !== undefined && (root.picker.otherGroups.length > 0 || root.picker.createOffered)
                    width: list.width
                    height: 9

                    Rectangle {
                        x: root.rowInset
                        y: LexoSpacing.xxs
                        width: parent.width - 2 * root.rowInset
                        height: 1
                        color: LexoColor.outlineVariant
                    }
                }

                // Rows only while the sheet shows: a hidden sheet would otherwise build them again
                // whenever its groups change.
                Repeater {
                    model: root.visible ? root.picker.otherGroups : []

                    delegate: GroupPickerRow {
                        id: otherRow

                        required property var modelData

                        objectName: "groupPickerRow"
                        width: list.width
                        group: otherRow.modelData
                        onClicked: root.picker.pick(otherRow.modelData.id)
                    }
                }

                Item {
                    objectName: "groupPickerCreateDivider"
                    visible: root.picker.createOffered && root.picker.otherGroups.length > 0
                    width: list.width
                    height: 9

                    Rectangle {
                        x: root.rowInset
                        y: LexoSpacing.xxs
                        width: parent.width - 2 * root.rowInset
                        height: 1
                        color: LexoColor.outlineVariant
                    }
                }

                LexoPressable {
                    id: createRow

                    objectName: "groupPickerCreateRow"
                    visible: root.picker.createOffered
                    width: list.width
                    implicitHeight: createLabel.implicitHeight + 16
                    onClicked: root.picker.openCreateForm()

                    Rectangle {
                        width: createRow.width
                        height: createRow.height
                        radius: LexoRadius.sm
                        color: createRow.hovered ? LexoColor.subtleFill : "transparent"

                        Row {
                            x: root.rowInset
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: LexoSpacing.xs

                            Item {
                                width: 22
                                height: createLabel.implicitHeight

                                PlusGlyph {
                                    anchors.centerIn: parent
                                    color: LexoColor.primary
                                }
                            }

                            LexoText {
                                id: createLabel

                                color: LexoColor.primary
                                text: LexoTexts.text("common.createGroup")
                            }
                        }
                    }
                }
            }
        }

        Column {
            objectName: "groupPickerEmpty"
            visible: !root.picker.hasGroups
            y: body.headerRoom
            width: body.width
            height: body.height - body.headerRoom
            topPadding: Math.max(0, (height - emptyState.height - (emptyCreate.visible ? emptyCreate.height + spacing : 0)) / 2)
            spacing: LexoSpacing.md

            LexoEmptyState {
                id: emptyState

                objectName: "groupPickerEmptyState"
                variant: "feature"
                symbol: "tray"
                title: LexoTexts.text("common.noGroupTitle")
                supporting: LexoTexts.text(root.picker.createOffered ? "groups.noGroupCreateHint" : "groups.noGroupGoLibraryHint")
            }

            LexoButton {
                id: emptyCreate

                objectName: "groupPickerEmptyCreate"
                visible: root.picker.createOffered
                anchors.horizontalCenter: parent.horizontalCenter
                label: LexoTexts.text("common.createGroup")
                variant: "primary"
                size: "sm"
                onClicked: root.picker.openCreateForm()
            }
        }
    }

    LexoSheet {
        id: createForm

        objectName: "groupPickerCreateForm"
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: root.visible && root.picker.isCreating
        onOpened: nameField.forceActiveFocus()

        LexoSheetContainer {
            sheetWidth: "regular"

            Column {
                width: 440
                padding: LexoSpacing.xl
                spacing: LexoSpacing.md

                LexoText {
                    textStyle: LexoTextStyle.titleEmphasis
                    color: LexoColor.onSurface
                    text: LexoTexts.text("common.createGroup")
                }

                LexoTextField {
                    id: nameField

                    objectName: "groupPickerNameField"
                    width: 392
                    placeholderText: LexoTexts.text("common.groupNamePlaceholder")
                    text: root.picker.newName
                    onTextEdited: root.picker.newName = nameField.text
                    onAccepted: root.picker.submitCreate()
                }

                LexoText {
                    objectName: "groupPickerCreateError"
                    visible: root.picker.hasCreateError
                    width: 392
                    wrapMode: Text.Wrap
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.danger
                    text: root.picker.createError.message
                }

                Item {
                    width: 392
                    height: createButtons.height

                    Row {
                        id: createButtons

                        anchors.right: parent.right
                        spacing: LexoSpacing.xs

                        LexoButton {
                            objectName: "groupPickerCreateCancel"
                            label: LexoTexts.text("common.cancel")
                            variant: "ghost"
                            size: "sm"
                            onClicked: root.picker.cancelCreate()
                        }

                        LexoButton {
                            objectName: "groupPickerCreateSubmit"
                            label: LexoTexts.text("common.create")
                            variant: "primary"
                            size: "sm"
                            isLoading: root.picker.isBusy
                            enabled: root.picker.canCreate
                            onClicked: root.picker.submitCreate()
                        }
                    }
                }
            }
        }
    }
}
