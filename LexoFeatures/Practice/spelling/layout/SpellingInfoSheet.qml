pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Practice

// The sheet "信息显示阵容": the spelling drill's information-panel layouts as chips (the active one is
// the one the drill uses; a right click, or the Menu key, renames, copies, moves, restores or deletes),
// and for each content type which modules the active layout shows, in which order, with a live
// preview of a sample word. Every edit reports the whole new stored text (`configsJSONEdited`); the
// host stores it and hands it back. The close button emits `dismissed`; `finishEditing` stores a
// rename still open (the host calls it as the sheet goes).
LexoSheetContainer {
    id: root

    readonly property real moduleListInset: 1

    required property string configsJSON
    // The card-tag preferences the tag chips follow.
    property cardTagPrefs tagPrefs
    readonly property alias sheetState: sheetState
    // The module whose row moved by keys: its rebuilt row takes the focus back.
    property string keyMovedModule: ""

    signal configsJSONEdited(string json)
    signal speak(string text)
    signal dismissed

    // A chip's context menu; "删除" only while another layout remains. Actions run once the menu has
    // closed: most rebuild the chips.
    function chipMenu(layoutID: string): var {
        const restore = {
            title: LexoTexts.text("spellingInfo.restoreSeeds"),
            action: () => Qt.callLater(sheetState.restoreBuiltIns)
        };
        const remove = {
            title: LexoTexts.text("common.delete"),
            systemImage: "trash",
            isDestructive: true,
            action: () => Qt.callLater(sheetState.deleteLayout, layoutID)
        };
        return [
            {
                items: [
                    {
                        title: LexoTexts.text("spellingInfo.rename"),
                        action: () => Qt.callLater(sheetState.beginRename, layoutID)
                    },
                    {
                        title: LexoTexts.text("spellingInfo.duplicate"),
                        action: () => Qt.callLater(sheetState.duplicateLayout, layoutID)
                    }
                ]
            },
            {
                items: [
                    {
                        title: LexoTexts.text("spellingInfo.moveLeft"),
                        action: () => Qt.callLater(sheetState.moveLayout, layoutID, -1)
                    },
                    {
                        title: LexoTexts.text("spellingInfo.moveRight"),
                        action: () => Qt.callLater(sheetState.moveLayout, layoutID, 1)
                    }
                ]
            },
            {
                items: sheetState.canDelete ? [restore, remove] : [restore]
            }
        ];
    }

    // Scrolls the module list so that a row that took the keyboard focus shows whole.
    function showRow(row: Item) {
        const top = row.mapToItem(moduleColumn, 0, 0).y;
        if (top < moduleScroll.contentY)
            moduleScroll.contentY = top;
        else if (top + row.height > moduleScroll.contentY + moduleScroll.height)
            moduleScroll.contentY = top + row.height - moduleScroll.height;
    }

    function finishEditing() {
        if (sheetState.renamingID.length > 0)
            sheetState.commitRename(sheetState.renamingID);
    }

    objectName: "spellingInfoSheet"
    sheetWidth: "split"

    SpellingInfoSheetState {
        id: sheetState

        configsJSON: root.configsJSON
        onConfigsJSONEdited: json => root.configsJSONEdited(json)
    }

    Column {
        id: body

        width: root.contentWidth
        spacing: 0

        // Header: title, subtitle and the layouts' chips.
        Column {
            id: header

            width: body.width
            leftPadding: LexoSpacing.xl
            rightPadding: LexoSpacing.xl
            topPadding: LexoSpacing.xl
            bottomPadding: LexoSpacing.md
            spacing: LexoSpacing.sm

            Column {
                width: header.width - 2 * LexoSpacing.xl
                spacing: LexoSpacing.xxs

                LexoText {
                    objectName: "spellingInfoSheet:title"
                    text: LexoTexts.text("spellingInfo.title")
                    textStyle: LexoTextStyle.titleEmphasis
                    color: LexoColor.onSurface
                }
                LexoText {
                    objectName: "spellingInfoSheet:subtitle"
                    // Clear of the close button.
                    width: parent.width - 24
                    text: LexoTexts.text("spellingInfo.subtitle")
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }

            Flickable {
                id: chipScroll

                objectName: "spellingInfoSheet:chips"
                width: header.width - 2 * LexoSpacing.xl
                height: 36
                contentWidth: chipRow.width
                contentHeight: chipRow.height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: chipRow.width > chipScroll.width
                clip: true

                Row {
                    id: chipRow

                    // Room for the chips' shadows and focus rings.
                    leftPadding: LexoSpacing.xxs
                    rightPadding: LexoSpacing.xxs
                    height: chipScroll.height
                    spacing: LexoSpacing.xs

                    Repeater {
                        model: sheetState.chips

                        delegate: Item {
                            id: chipSlot

                            required property var modelData
                            required property int index
                            readonly property string layoutID: chipSlot.modelData.id
                            readonly property bool renaming: sheetState.renamingID === chipSlot.layoutID

                            function openMenu() {
                                chipMenu.popup(chip, 0, chip.height + 4);
                            }

                            objectName: "spellingInfoSheet:chip" + chipSlot.index
                            width: chipSlot.renaming ? 120 : chip.implicitWidth
                            height: chipRow.height

                            LexoGroupChip {
                                id: chip

                                objectName: "spellingInfoSheet:chipButton" + chipSlot.index
                                anchors.verticalCenter: parent.verticalCenter
                                visible: !chipSlot.renaming
                                label: chipSlot.modelData.label
                                isActive: chipSlot.modelData.active
                                surface: "floating"
                                toolTip: chipSlot.modelData.help
                                onClicked: sheetState.selectLayout(chipSlot.layoutID)
                                Keys.onPressed: event => {
                                    if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                                        event.accepted = true;
                                        chipSlot.openMenu();
                                    }
                                }

                                TapHandler {
                                    acceptedButtons: Qt.RightButton
                                    onTapped: chipSlot.openMenu()
                                }
                            }

                            Repeater {
                                model: chipSlot.renaming ? 1 : 0

                                delegate: LexoTextField {
                                    id: renameField

                                    objectName: "spellingInfoSheet:rename"
                                    y: (chipSlot.height - renameField.height) / 2
                                    width: 120
                                    text: sheetState.renameText
                                    placeholderText: ""
                                    onTextEdited: sheetState.renameText = renameField.text
                                    onAccepted: sheetState.commitRename(chipSlot.layoutID)
                                    Component.onCompleted: {
                                        renameField.forceActiveFocus();
                                        renameField.selectAll();
                                    }
                                }
                            }

                            LexoNativeMenuContent {
                                id: chipMenu

                                objectName: "spellingInfoSheet:chipMenu" + chipSlot.index
                                sections: root.chipMenu(chipSlot.layoutID)
                            }
                        }
                    }

                    // The new-layout button: a plus and "新阵容" in a primary outline capsule.
                    LexoPressable {
                        id: newLayout

                        objectName: "spellingInfoSheet:newLayout"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: newLayoutRow.implicitWidth + 2 * LexoSpacing.sm
                        implicitHeight: newLayoutRow.implicitHeight + 12
                        focusRadius: height / 2
                        Accessible.name: LexoTexts.text("spellingInfo.newLoadout")
                        toolTip: LexoTexts.text("spellingInfo.newLoadoutHelp")
                        onClicked: sheetState.newLayout()

                        Rectangle {
                            width: newLayout.width
                            height: newLayout.height
                            radius: height / 2
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.alpha(LexoColor.primary, 0.4)
                        }
                        Row {
                            id: newLayoutRow

                            x: LexoSpacing.sm
                            y: 6
                            spacing: LexoSpacing.xxs

                            PlusGlyph {
                                anchors.verticalCenter: parent.verticalCenter
                                color: LexoColor.primary
                            }
                            LexoText {
                                text: LexoTexts.text("spellingInfo.newLoadout")
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.primary
                            }
                        }
                    }
                }
            }
        }

        LexoSettingsDivider {
            width: body.width
        }

        Row {
            id: columns

            width: body.width
            height: 520

            // The editor: content type, the module list and the sync button.
            Column {
                id: editor

                width: 340
                padding: LexoSpacing.xl
                spacing: LexoSpacing.sm

                LexoSegmentedPicker {
                    objectName: "spellingInfoSheet:types"
                    width: editor.width - 2 * LexoSpacing.xl
                    options: [
                        {
                            value: "WORD",
                            label: LexoTexts.text("contentType.word"),
                            name: "spellingInfoSheet:type_WORD"
                        },
                        {
                            value: "PHRASE",
                            label: LexoTexts.text("contentType.phrase"),
                            name: "spellingInfoSheet:type_PHRASE"
                        },
                        {
                            value: "SENTENCE",
                            label: LexoTexts.text("contentType.sentence"),
                            name: "spellingInfoSheet:type_SENTENCE"
                        }
                    ]
                    selection: sheetState.editingType
                    onSelected: value => sheetState.editingType = value
                }

                // The module list: the shown modules (drag to reorder), then the hidden ones.
                Rectangle {
                    width: editor.width - 2 * LexoSpacing.xl
                    height: 360
                    radius: LexoRadius.md
                    color: LexoColor.surfaceContainerLowest
                    border.width: LexoState.borderWidth
                    border.color: LexoColor.outlineVariant

                    Flickable {
                        id: moduleScroll

                        objectName: "spellingInfoSheet:modules"
                        anchors.fill: parent
                        anchors.margins: root.moduleListInset
                        contentWidth: width
                        contentHeight: moduleColumn.height
                        boundsBehavior: Flickable.StopAtBounds
                        interactive: moduleColumn.height > moduleScroll.height
                        clip: true

                        ScrollBar.vertical: ScrollBar {
                            policy: moduleColumn.height > moduleScroll.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                        }

                        Column {
                            id: moduleColumn

                            readonly property real rowPitch: 36

                            width: moduleScroll.width
                            topPadding: LexoSpacing.xs
                            bottomPadding: LexoSpacing.xs

                            LexoText {
                                objectName: "spellingInfoSheet:visibleHeader"
                                x: LexoSpacing.sm
                                topPadding: LexoSpacing.xxs - LexoTextStyle.caption.overhang
                                bottomPadding: LexoSpacing.xxs
                                text: LexoTexts.text("spellingInfo.sectionVisible")
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.onSurfaceVariant
                            }

                            LexoText {
                                objectName: "spellingInfoSheet:emptyVisible"
                                visible: sheetState.visibleModules.length === 0
                                x: LexoSpacing.sm
                                width: moduleColumn.width - 2 * LexoSpacing.sm
                                topPadding: LexoSpacing.xxs - LexoTextStyle.caption.overhang
                                bottomPadding: LexoSpacing.xxs
                                text: LexoTexts.text("spellingInfo.emptyVisible")
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.onSurfaceVariant
                                wrapMode: Text.Wrap
                            }

                            Repeater {
                                id: visibleRows

                                model: sheetState.visibleModules

                                delegate: SpellingInfoSheetModuleRow {
                                    id: shownRow

                                    required property var modelData
                                    required property int index

                                    objectName: "spellingInfoSheet:shown:" + shownRow.modelData.module
                                    width: moduleColumn.width
                                    height: moduleColumn.rowPitch
                                    row: shownRow.modelData
                                    shown: true
                                    onSwitchFocusedChanged: {
                                        if (shownRow.switchFocused)
                                            root.showRow(shownRow);
                                    }
                                    dragPitch: moduleColumn.rowPitch
                                    menuSections: [
                                        {
                                            items: [
                                                {
                                                    title: LexoTexts.text("spellingInfo.moveUp"),
                                                    disabled: shownRow.modelData.first,
                                                    action: () => Qt.callLater(sheetState.moveModule, shownRow.modelData.module, -1)
                                                },
                                                {
                                                    title: LexoTexts.text("spellingInfo.moveDown"),
                                                    disabled: shownRow.modelData.last,
                                                    action: () => Qt.callLater(sheetState.moveModule, shownRow.modelData.module, 1)
                                                }
                                            ]
                                        },
                                        {
                                            items: [
                                                {
                                                    title: LexoTexts.text("spellingInfo.hide"),
                                                    action: () => Qt.callLater(sheetState.toggleModule, shownRow.modelData.module)
                                                }
                                            ]
                                        }
                                    ]
                                    onToggled: sheetState.toggleModule(shownRow.modelData.module)
                                    onMoved: steps => {
                                        const target = Math.max(0, Math.min(visibleRows.count - 1, shownRow.index + steps));
                                        root.keyMovedModule = shownRow.switchFocused ? shownRow.modelData.module : "";
                                        sheetState.reorderModules(shownRow.index, target);
                                    }
                                    Component.onCompleted: {
                                        if (root.keyMovedModule === shownRow.modelData.module) {
                                            root.keyMovedModule = "";
                                            shownRow.focusSwitch();
                                        }
                                    }
                                }
                            }

                            LexoText {
                                objectName: "spellingInfoSheet:hiddenHeader"
                                visible: sheetState.hiddenModules.length > 0
                                x: LexoSpacing.sm
                                topPadding: LexoSpacing.sm - LexoTextStyle.caption.overhang
                                bottomPadding: LexoSpacing.xxs
                                text: LexoTexts.text("spellingInfo.sectionHidden")
                                textStyle: LexoTextStyle.caption
                                color: LexoColor.onSurfaceVariant
                            }

                            Repeater {
                                model: sheetState.hiddenModules

                                delegate: SpellingInfoSheetModuleRow {
                                    id: hiddenRow

                                    required property var modelData

                                    objectName: "spellingInfoSheet:hidden:" + hiddenRow.modelData.module
                                    width: moduleColumn.width
                                    height: moduleColumn.rowPitch
                                    row: hiddenRow.modelData
                                    shown: false
                                    onSwitchFocusedChanged: {
                                        if (hiddenRow.switchFocused)
                                            root.showRow(hiddenRow);
                                    }
                                    menuSections: [
                                        {
                                            items: [
                                                {
                                                    title: LexoTexts.text("spellingInfo.show"),
                                                    action: () => Qt.callLater(sheetState.toggleModule, hiddenRow.modelData.module)
                                                }
                                            ]
                                        }
                                    ]
                                    onToggled: sheetState.toggleModule(hiddenRow.modelData.module)
                                }
                            }
                        }
                    }
                }

                LexoPressable {
                    id: sync

                    objectName: "spellingInfoSheet:sync"
                    implicitWidth: syncLabel.implicitWidth
                    implicitHeight: syncLabel.implicitHeight
                    Accessible.name: syncLabel.text
                    toolTip: LexoTexts.text("spellingInfo.syncToOthersHelp")
                    onClicked: sheetState.syncToOtherTypes()

                    LexoText {
                        id: syncLabel

                        text: LexoTexts.text("spellingInfo.syncToOthers")
                        textStyle: LexoTextStyle.caption
                        color: LexoColor.primary
                    }
                }
            }

            Rectangle {
                width: 1
                height: columns.height
                color: LexoColor.outlineVariant
            }

            // The preview: the sample word of the edited type under the edited list.
            Column {
                id: preview

                width: columns.width - editor.width - 1
                height: columns.height
                padding: LexoSpacing.xl
                spacing: LexoSpacing.xs

                LexoText {
                    id: previewHeading

                    objectName: "spellingInfoSheet:previewHeading"
                    text: LexoTexts.text("spellingInfo.preview")
                    textStyle: LexoTextStyle.caption
                    color: LexoColor.mutedText
                }

                Flickable {
                    id: previewScroll

                    objectName: "spellingInfoSheet:preview"
                    width: preview.width - 2 * LexoSpacing.xl
                    height: preview.height - 2 * LexoSpacing.xl - previewHeading.height - preview.spacing
                    contentWidth: width
                    contentHeight: previewContent.height
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: previewContent.height > previewScroll.height
                    clip: true

                    ScrollBar.vertical: ScrollBar {
                        policy: previewContent.height > previewScroll.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                    }

                    Column {
                        id: previewContent

                        width: previewScroll.width

                        LexoText {
                            objectName: "spellingInfoSheet:noSample"
                            visible: sheetState.sampleWord === null || sheetState.sampleWord === undefined
                            topPadding: LexoSpacing.xxl - LexoTextStyle.caption.overhang
                            text: LexoTexts.text("spellingInfo.noSampleTitle")
                            textStyle: LexoTextStyle.caption
                            color: LexoColor.onSurfaceVariant
                        }

                        Repeater {
                            model: sheetState.sampleWord ? [sheetState.sampleWord] : []

                            delegate: Item {
                                id: sample

                                required property var modelData

                                width: previewContent.width
                                height: sampleView.height + 2 * LexoSpacing.xs

                                SpellingInfoView {
                                    id: sampleView

                                    objectName: "spellingInfoSheet:sampleView"
                                    y: LexoSpacing.xs
                                    width: sample.width
                                    word: sample.modelData
                                    modules: sheetState.currentModuleNames
                                    staticDetail: sheetState.sampleDetail
                                    tagPrefs: root.tagPrefs
                                    onSpeak: text => root.speak(text)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    LexoPressable {
        objectName: "spellingInfoSheet:close"
        x: root.contentWidth - width
        y: 0
        implicitWidth: 16 + 2 * LexoSpacing.md
        implicitHeight: 16 + 2 * LexoSpacing.md
        Accessible.name: LexoTexts.text("common.close")
        onClicked: root.dismissed()

        LexoSymbol {
            anchors.centerIn: parent
            symbol: "xmark"
            size: 16
            color: LexoColor.mutedText
        }
    }
}
