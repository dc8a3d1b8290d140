pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Groups
import Lexo.Features.Library
import Lexo.Features.Sharing

// The library section: the group chips in a header row, the words of the shown group (or the
// loading, error and empty states), the floating selection toolbar, the create and rename sheets,
// the move pickers and the confirmations. The sharing and tag sheets come from the main window as
// components, made with their inputs when opened and dropped on `dismissed()`. A share sheet that
// closes to share its link another way has `sharing` ask for the sharing popup, which opens at the
// pointer 0.3 s later, once the sheet is gone.
Item {
    id: root

    required property LibraryViewModel viewModel
    property Component shareSheet: null
    property Component importSheet: null
    property Component manageSharesSheet: null
    property Component tagSystemsSheet: null
    // The library's sharing role, whose `sharingPickerRequested` opens the sharing popup.
    property LibrarySharing sharing: null

    signal speak(string text)

    // No sheet or confirmation is up: the screen's own keys apply.
    readonly property bool screenKeysActive: root.viewModel.isSelecting && state.overlay === LibraryScreenState.Overlay.none
    // The room the word list keeps free at its foot for the selection toolbar.
    readonly property real selectionBarRoom: 80
    // The frequency badge's explanation, the same on every card.
    readonly property string freqInfoTitle: LexoTexts.text("common.freqInfoTitle")
    readonly property string freqInfoBody: LexoTexts.text("common.freqInfoBody")
    // How long a load runs before the spinner shows.
    readonly property int loadingShowDelayMs: 300
    // The end of the only group's chip that opens its menu: the ▾, its gap and the chip's end padding.
    readonly property real singleChipMenuWidth: 12 + 6 + LexoSpacing.sm

    // What the card of a word row shows under the screen's card-tag preferences and the accent chosen
    // for speech; a binding that calls it follows all three. (Inside a row, `state` would name the row's own state.)
    function cardFaceOf(word: var): var {
        return state.cardFace(word, state.cardTagPrefs, AudioAccentSetting.raw);
    }

    // A long group's whole list is read once this window has drawn its first screenful.
    Binding {
        target: root.viewModel
        property: "drawingWindow"
        value: root.Window.window
    }

    Shortcut {
        sequence: "Ctrl+A"
        // Ctrl+A in a text field stays the field's.
        enabled: root.screenKeysActive && !(root.Window.activeFocusItem instanceof TextInput)
        onActivated: state.toggleSelectAll()
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.screenKeysActive
        onActivated: root.viewModel.exitSelection()
    }

    LibraryScreenState {
        id: state

        viewModel: root.viewModel
    }

    // The sheets, each shown while the state's overlay names it; closing one closes the overlay.
    LexoSheetSlot {
        owner: root
        sheet: root.importSheet
        shown: state.overlay === LibraryScreenState.Overlay.import
        properties: ({ viewModel: root.viewModel, initialInput: state.importPrefill })
        onDismissed: state.closeOverlay(LibraryScreenState.Overlay.import)
    }
    LexoSheetSlot {
        owner: root
        sheet: root.shareSheet
        shown: state.overlay === LibraryScreenState.Overlay.share
        properties: ({ group: state.overlayGroup, viewModel: root.viewModel })
        handlers: ({ manageRequested: () => state.openManageShares() })
        onDismissed: state.closeOverlay(LibraryScreenState.Overlay.share)
    }
    LexoSheetSlot {
        owner: root
        sheet: root.tagSystemsSheet
        shown: state.overlay === LibraryScreenState.Overlay.tagSheet
        properties: ({ wordTags: state.tagSheetWordTags, contentType: state.tagSheetContentType })
        onDismissed: state.closeOverlay(LibraryScreenState.Overlay.tagSheet)
    }
    LexoSheetSlot {
        owner: root
        sheet: root.manageSharesSheet
        shown: state.overlay === LibraryScreenState.Overlay.manageShares
        properties: ({ viewModel: root.viewModel })
        onDismissed: state.closeOverlay(LibraryScreenState.Overlay.manageShares)
    }

    Component.onCompleted: state.appear()

    // MARK: header

    Row {
        id: header

        objectName: "libraryHeader"
        x: LexoSpacing.lg
        y: LexoSpacing.md
        spacing: LexoSpacing.xs
        visible: root.viewModel.groups.length > 0

        LexoGroupChip {
            objectName: "systemGroupChip"
            visible: root.viewModel.systemGroup !== undefined
            label: root.viewModel.systemGroup?.name ?? ""
            count: root.viewModel.systemGroup?.wordCount ?? null
            symbol: "tray"
            isActive: root.viewModel.selectedGroupID === (root.viewModel.systemGroup?.id ?? "")
            onClicked: state.openGroup(root.viewModel.systemGroup.id)
        }

        // The only group of the user's own: the chip opens it; the ▾ at its end, a stop of its own
        // for the keyboard, opens the group's menu, as a right click on the chip does.
        Item {
            id: singleHolder

            objectName: "singleGroupChipHolder"
            readonly property var group: root.viewModel.orderedGroups[0]
            readonly property var sections: [
                {
                    items: [
                        {
                            title: LexoTexts.text("common.shareGroup"),
                            systemImage: "square.and.arrow.up",
                            action: () => state.beginShare(singleChip.group)
                        }
                    ]
                },
                {
                    items: [
                        {
                            title: LexoTexts.text("common.rename"),
                            systemImage: "pencil",
                            action: () => state.beginRename(singleChip.group)
                        }
                    ]
                },
                {
                    items: [
                        {
                            title: LexoTexts.text("common.deleteGroupEllipsis"),
                            systemImage: "trash",
                            isDestructive: true,
                            action: () => state.askDeleteGroup(singleChip.group)
                        }
                    ]
                }
            ]

            visible: state.groupChip === LibraryScreenState.GroupChip.single
            width: singleChip.width
            height: singleChip.height

            LexoGroupChip {
                id: singleChip

                objectName: "singleGroupChip"
                readonly property var group: singleHolder.group
                label: singleChip.group?.name ?? ""
                count: singleChip.group?.wordCount ?? null
                trailingSymbol: "chevron.down"
                isActive: root.viewModel.selectedGroupID === (singleChip.group?.id ?? "")
                onClicked: state.openGroup(singleChip.group.id)

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: groupMenu.popup()
                }

                LexoNativeMenuContent {
                    id: groupMenu

                    objectName: "singleGroupMenu"
                    sections: singleHolder.sections
                }
            }

            // Over the chip's ▾.
            LexoMenu {
                objectName: "singleGroupMenuButton"
                x: singleChip.width - width
                sections: singleHolder.sections

                Item {
                    width: root.singleChipMenuWidth
                    height: singleChip.height
                }
            }
        }

        LexoGroupChip {
            id: dropdownChip

            objectName: "dropdownGroupChip"
            visible: state.groupChip === LibraryScreenState.GroupChip.dropdown
            label: root.viewModel.selectedGroup?.name ?? ""
            count: root.viewModel.selectedGroup?.wordCount ?? null
            trailingSymbol: "chevron.down"
            isActive: root.viewModel.selectedGroupID === (root.viewModel.selectedGroup?.id ?? "")
            onClicked: state.openDropdown()

            LexoPopover {
                objectName: "groupPopover"
                anchorItem: dropdownChip
                visible: state.overlay === LibraryScreenState.Overlay.dropdown
                onClosed: state.closeOverlay(LibraryScreenState.Overlay.dropdown)

                GroupChipDropdown {
                    objectName: "groupDropdown"
                    groups: root.viewModel.orderedGroups
                    selectedID: root.viewModel.selectedGroupID
                    offersShare: root.shareSheet !== null
                    offersRename: true
                    offersDelete: true
                    onPicked: group => {
                        state.closeOverlay(LibraryScreenState.Overlay.dropdown);
                        state.openGroup(group.id);
                    }
                    onRenameRequested: group => state.beginRename(group)
                    onDeleteRequested: group => state.askDeleteGroup(group)
                    onShareRequested: group => state.beginShare(group)
                }
            }
        }

        LexoNewGroupChip {
            objectName: "newGroupChip"
            onClicked: state.openCreateSheet()
        }

        LexoActionChip {
            objectName: "importGroupChip"
            label: LexoTexts.text("library.importGroup")
            onClicked: state.openImportSheet()
        }
    }

    LexoActionChip {
        objectName: "selectChip"
        anchors.right: parent.right
        anchors.rightMargin: LexoSpacing.lg
        y: LexoSpacing.md
        visible: state.offersSelect
        label: LexoTexts.text("common.select")
        onClicked: root.viewModel.isSelecting = true
    }

    // MARK: content

    Item {
        id: contentArea

        anchors.fill: parent
        anchors.topMargin: header.y + header.height + LexoSpacing.sm

        // Shown once a load has lasted `loadingShowDelayMs`: a load that ends sooner (a group's
        // first screenful read from the cache) leaves the area empty for a moment, never flashing
        // the spinner.
        Column {
            id: loadingIndicator

            readonly property bool loading: state.content === LibraryScreenState.Content.loading || (state.content === LibraryScreenState.Content.words && state.wordArea === LibraryScreenState.WordArea.loading)
            property bool waited: false

            objectName: "libraryLoading"
            anchors.centerIn: parent
            spacing: LexoSpacing.xs
            visible: loadingIndicator.loading && loadingIndicator.waited
            onLoadingChanged: loadingIndicator.waited = false

            Timer {
                objectName: "libraryLoadingDelay"
                interval: root.loadingShowDelayMs
                running: loadingIndicator.loading && !loadingIndicator.waited
                onTriggered: loadingIndicator.waited = true
            }

            LexoSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
            }

            LexoText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: LexoTexts.text(state.content === LibraryScreenState.Content.loading ? "library.loadingGroups" : "library.loadingWords")
                color: LexoColor.mutedText
            }
        }

        LexoErrorView {
            objectName: "groupsErrorPanel"
            anchors.fill: parent
            visible: state.content === LibraryScreenState.Content.error
            errorStyle: "panel"
            message: state.shownError.message
            suggestion: state.shownError.hint
            canRetry: state.shownError.retryable
            hasRetryAction: true
            onRetryTriggered: state.retryGroups()
        }

        LexoErrorView {
            objectName: "wordsErrorPanel"
            anchors.fill: parent
            visible: state.content === LibraryScreenState.Content.words && state.wordArea === LibraryScreenState.WordArea.error
            errorStyle: "panel"
            message: state.shownError.message
            suggestion: state.shownError.hint
            canRetry: state.shownError.retryable
            hasRetryAction: true
            onRetryTriggered: state.retryWords()
        }

        LexoEmptyState {
            objectName: "noGroupsState"
            anchors.fill: parent
            visible: state.content === LibraryScreenState.Content.empty
            fill: true
            symbol: "tray"
            title: LexoTexts.text("common.noGroupTitle")
            supporting: LexoTexts.text("library.emptyNoGroupSupporting")
        }

        LexoEmptyState {
            objectName: "emptyGroupState"
            anchors.fill: parent
            visible: state.content === LibraryScreenState.Content.words && state.wordArea === LibraryScreenState.WordArea.empty
            fill: true
            symbol: "bookmark"
            title: state.emptyGroupTitle
            supporting: LexoTexts.text("library.emptyWordsSupporting")
        }

        ListView {
            id: wordList

            objectName: "wordList"
            anchors.fill: parent
            visible: state.content === LibraryScreenState.Content.words && state.wordArea === LibraryScreenState.WordArea.list
            clip: true
            reuseItems: true
            // No rows built ahead below the window: the engine makes delegates at once (no
            // incubation in idle time), so rows built ahead would only delay a group's first frame.
            // Scrolling builds each row as it comes in, reusing the cards of rows gone out.
            cacheBuffer: 0
            bottomMargin: LexoSpacing.sm + (root.viewModel.isSelecting ? root.selectionBarRoom : 0)
            model: root.viewModel.currentWords
            ScrollBar.vertical: ScrollBar {}

            // The pointer moving over a card makes its live parts. Only a move of the pointer
            // counts while the rows scroll: rows scrolled under a resting pointer stay still, and
            // once the scrolling has rested for `settleDelay` the card under the pointer goes live,
            // so a click right after a wheel scroll reaches its controls.
            property int settleDelay: 200

            // Makes the card at the scene point `at` live; true when that made its live parts.
            function reachAt(at: point): bool {
                const inList = wordList.mapFromItem(null, at.x, at.y);
                const row = wordList.itemAt(wordList.contentX + inList.x, wordList.contentY + inList.y);
                if (row === null)
                    return false;
                const inRow = row.mapFromItem(null, at.x, at.y);
                const card = row.childAt(inRow.x, inRow.y) as LibraryWordCard;
                return card?.reach() ?? false;
            }

            onContentYChanged: {
                if (pointerOverRows.hovered)
                    scrollSettle.restart();
            }

            Timer {
                id: scrollSettle

                interval: wordList.settleDelay
                onTriggered: {
                    if (pointerOverRows.hovered)
                        wordList.reachAt(pointerOverRows.point.scenePosition);
                }
            }

            HoverHandler {
                id: pointerOverRows

                property point lastAt: Qt.point(-1, -1)

                onPointChanged: {
                    const at = pointerOverRows.point.scenePosition;
                    if (!pointerOverRows.hovered || (at.x === pointerOverRows.lastAt.x && at.y === pointerOverRows.lastAt.y))
                        return;
                    pointerOverRows.lastAt = at;
                    wordList.reachAt(at);
                }
            }

            // A press on a still card makes its live parts, which never saw that press: once the
            // tap ends it is handed to them again, so a touch (no pointer moves over the card
            // first) reaches the control under it as a click does.
            TapHandler {
                id: tapOnRows

                property bool madeLive: false

                onPressedChanged: {
                    if (tapOnRows.pressed)
                        tapOnRows.madeLive = wordList.reachAt(tapOnRows.point.scenePosition);
                }
                onTapped: point => {
                    if (!tapOnRows.madeLive)
                        return;
                    tapOnRows.madeLive = false;
                    tapRelay.replay(wordList, point);
                }
            }

            TapRelay {
                id: tapRelay
            }

            // A screen reader reads the cards' controls: while one runs, cards are made live.
            AssistiveTechnology {
                id: assistive
            }

            // A row is its card under a hairline (none above the first), placed by hand: a
            // positioner would lay every row out again in a polish pass of its own.
            delegate: Item {
                id: row

                required property int index
                required property var word
                required property string wordId
                required property bool selected
                required property bool expanded

                width: wordList.width
                height: card.y + card.height
                ListView.onPooled: card.inPool = true
                ListView.onReused: card.inPool = false

                HorizonHairline {
                    id: hairline

                    objectName: "wordRowHairline"
                    visible: row.index > 0
                    width: row.width
                }

                LibraryWordCard {
                    id: card

                    objectName: "wordCard:" + row.wordId
                    x: LexoSpacing.md
                    y: hairline.visible ? hairline.height : 0
                    width: row.width - 2 * LexoSpacing.md
                    alwaysLive: assistive.active
                    word: row.word
                    face: root.cardFaceOf(row.word)
                    isExpanded: row.expanded
                    isSelecting: root.viewModel.isSelecting
                    isSelected: row.selected
                    detail: row.expanded ? root.viewModel.detailStream.detail : undefined
                    isDetailStreaming: row.expanded && root.viewModel.detailStream.isStreaming
                    detailError: row.expanded && root.viewModel.detailStream.hasError ? root.viewModel.detailStream.error : null
                    tagChipsTappable: root.tagSystemsSheet !== null
                    freqInfoTitle: root.freqInfoTitle
                    freqInfoBody: root.freqInfoBody
                    onToggleExpand: root.viewModel.toggleExpand(row.wordId)
                    onSpeak: text => root.speak(text)
                    onMoveRequested: state.beginMoveWord(row.wordId)
                    onDeleteRequested: state.askDeleteWord(row.wordId)
                    onEnterSelection: root.viewModel.enterSelection(row.wordId)
                    onTagSheetRequested: state.showTagSheet(row.word)
                    onSelectTapped: shift => {
                        if (shift)
                            root.viewModel.extendSelection(row.wordId);
                        else
                            root.viewModel.toggleSelection(row.wordId);
                    }
                }
            }
        }
    }

    // MARK: selection toolbar

    Item {
        id: selectionBar

        objectName: "selectionBar"
        visible: root.viewModel.isSelecting
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: LexoSpacing.sm
        width: Math.min(parent.width - 2 * LexoSpacing.md, barRow.implicitWidth + 2 * LexoSpacing.md)
        height: barRow.implicitHeight + 2 * LexoSpacing.xs

        // Opaque: the cards it floats over must not show through its labels.
        LexoSurfacePanel {
            objectName: "selectionBarSurface"
            anchors.fill: parent
            radius: height / 2
        }

        Row {
            id: barRow

            x: LexoSpacing.md
            anchors.verticalCenter: parent.verticalCenter
            spacing: LexoSpacing.xs

            LexoText {
                objectName: "selectionTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: state.selectionTitle
                textStyle: LexoTextStyle.label
                color: LexoColor.onSurfaceVariant
            }

            Item {
                width: LexoSpacing.sm
                height: 1
            }

            LexoButton {
                objectName: "selectAllButton"
                label: LexoTexts.text(state.allSelected ? "library.deselectAll" : "library.selectAll")
                variant: "ghost"
                size: "sm"
                // Only the whole group can be selected: not while its first screenful alone shows.
                enabled: root.viewModel.isCurrentGroupLoaded
                onClicked: state.toggleSelectAll()
            }

            LexoButton {
                objectName: "batchMoveButton"
                label: LexoTexts.text("common.moveTo")
                variant: "tonal"
                size: "sm"
                enabled: state.selectedCount > 0
                onClicked: state.openBatchMove()
            }

            LexoButton {
                objectName: "batchDeleteButton"
                label: LexoTexts.text("common.delete")
                variant: "danger"
                size: "sm"
                enabled: state.selectedCount > 0
                onClicked: state.askRemoveSelected()
            }

            LexoButton {
                objectName: "selectionDoneButton"
                label: LexoTexts.text("common.done")
                variant: "secondary"
                size: "sm"
                onClicked: root.viewModel.exitSelection()
            }
        }
    }

    FeedbackHost {
        anchors.fill: parent
        visible: root.viewModel.feedbackCenter !== null
        center: root.viewModel.feedbackCenter
        bottomPadding: LexoSpacing.sm
    }

    // MARK: sheets

    GroupNameSheet {
        objectName: "createSheet"
        visible: state.overlay === LibraryScreenState.Overlay.createSheet
        title: LexoTexts.text("common.createGroup")
        placeholder: LexoTexts.text("common.groupNamePlaceholder")
        confirmLabel: LexoTexts.text("common.create")
        name: state.newGroupName
        busy: state.creatingGroup
        errorText: state.createError.message
        onNameEdited: text => state.newGroupName = text
        onCancelled: state.closeOverlay(LibraryScreenState.Overlay.createSheet)
        onConfirmed: state.submitCreate()
    }

    GroupNameSheet {
        objectName: "renameSheet"
        visible: state.overlay === LibraryScreenState.Overlay.rename
        title: visible ? LexoTexts.format("library.renameGroupTitle", [state.overlayGroup.name]) : ""
        placeholder: LexoTexts.text("library.newNamePlaceholder")
        confirmLabel: LexoTexts.text("common.save")
        name: state.renameName
        onNameEdited: text => state.renameName = text
        onCancelled: state.closeOverlay(LibraryScreenState.Overlay.rename)
        onConfirmed: state.submitRename()
        returnConfirmsBlank: true
    }

    GroupPickerSheet {
        objectName: "moveWordSheet"
        picker: state.movePicker
        title: LexoTexts.text("library.moveToGroupTitle")
        visible: state.overlay === LibraryScreenState.Overlay.moveWord
    }

    GroupPickerSheet {
        objectName: "batchMoveSheet"
        picker: state.batchMovePicker
        title: LexoTexts.text("library.moveToGroupTitle")
        visible: state.overlay === LibraryScreenState.Overlay.batchMove
    }

    // MARK: sharing popup

    Connections {
        target: root.sharing

        function onSharingPickerRequested(items) {
            sharingPopupDelay.items = items;
            sharingPopupDelay.restart();
        }
    }

    Timer {
        id: sharingPopupDelay

        property var items: []

        interval: 300
        onTriggered: {
            sharingPopup.items = sharingPopupDelay.items;
            sharingPopup.openAtPointer();
        }
    }

    SharingPopup {
        id: sharingPopup

        objectName: "sharingPopup"
    }

    // MARK: confirmations

    LexoAlert {
        id: deleteGroupAlert

        objectName: "deleteGroupAlert"
        shown: state.overlay === LibraryScreenState.Overlay.deleteGroup
        title: LexoTexts.format("library.deleteGroupConfirmTitle", [deleteGroupAlert.shown ? state.overlayGroup.name : ""])
        message: LexoTexts.text("library.deleteGroupConfirmBody")
        actions: [{ text: LexoTexts.text("common.cancel"), role: "cancel" }, { text: LexoTexts.text("common.delete"), role: "destructive", action: () => state.confirmDeleteGroup() }]
        onDismissed: state.closeOverlay(LibraryScreenState.Overlay.deleteGroup)
    }

    LexoAlert {
        objectName: "deleteWordAlert"
        shown: state.overlay === LibraryScreenState.Overlay.deleteWord
        title: LexoTexts.format("library.deleteWordConfirmTitle", [state.overlayWordContent])
        message: LexoTexts.text("library.deleteWordConfirmBody")
        actions: [{ text: LexoTexts.text("common.cancel"), role: "cancel" }, { text: LexoTexts.text("common.delete"), role: "destructive", action: () => state.confirmDeleteWord() }]
        onDismissed: state.closeOverlay(LibraryScreenState.Overlay.deleteWord)
    }

    LexoAlert {
        objectName: "batchRemoveAlert"
        shown: state.overlay === LibraryScreenState.Overlay.batchDelete
        title: state.batchRemoveTitle
        message: LexoTexts.text("library.batchRemoveBody")
        actions: [{ text: LexoTexts.text("common.cancel"), role: "cancel" }, { text: LexoTexts.text("common.delete"), role: "destructive", action: () => state.confirmRemoveSelected() }]
        onDismissed: state.closeOverlay(LibraryScreenState.Overlay.batchDelete)
    }

    LexoAlert {
        objectName: "operationFailedAlert"
        shown: state.overlay === LibraryScreenState.Overlay.mutationFailed
        title: LexoTexts.text("library.operationFailed")
        message: state.mutationError.message
        actions: [{ text: LexoTexts.text("common.ok"), role: "cancel" }]
        onDismissed: state.closeOverlay(LibraryScreenState.Overlay.mutationFailed)
    }
}
