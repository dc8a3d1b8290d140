pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.Library
import Lexo.Features.Practice

// The dictation drill's screen: a spinner while the groups load, the group picker, the empty states,
// or the drill itself: the current item's information panel, the answer field that flashes the
// verdict, the key hint and, on the trailing side, the items panel. Every key of the drill reaches
// the answer field, where its `SpellingKeys` decide it: Return submits, Shift+Return skips, Ctrl+R
// replays, Ctrl+D marks the item mastered, and holding Tab peeks at every module of the panel (↑ ↓
// PageUp PageDown scroll it). Tab being the peek, Ctrl+Tab (with Shift too) takes the keys to the
// items panel's rows and back; Escape in the panel gives them back to the field.
Item {
    id: root

    required property SpellingViewModel viewModel
    property bool showItems: true
    // Becomes true once the first load has finished: the items panel slides only from then on.
    property bool hasAppeared: false
    property real infoViewportHeight: 0
    property bool peeking: false
    readonly property bool inputFocused: field.activeFocus

    // What the view shows: the model's state, with picking split by whether there are groups to pick.
    enum Phase { Loading, Picking, NoGroups, Empty, Spelling }

    readonly property int phase: root.viewModel.session.state === DrillSession.State.loadingGroups ? SpellingView.Phase.Loading
        : root.viewModel.session.state === DrillSession.State.pickingGroup
            ? (root.viewModel.session.groups.length > 0 ? SpellingView.Phase.Picking : SpellingView.Phase.NoGroups)
        : root.viewModel.session.state === DrillSession.State.empty ? SpellingView.Phase.Empty : SpellingView.Phase.Spelling
    readonly property practiceItem currentItem: root.viewModel.currentItem
    readonly property bool hasItem: root.currentItem.isValid
    readonly property var allModules: ["target", "meaning", "phonetic", "tags", "example", "collocations", "synonyms",
        "etymology", "usage", "learnerTraps", "grammarPattern", "similarPhrases", "pronunciationTips", "variations"]
    readonly property var modules: root.peeking ? root.allModules : root.viewModel.currentModuleNames
    readonly property color feedbackFill: root.viewModel.feedback === SpellingViewModel.Feedback.correct
        ? Qt.alpha(LexoColor.success, 0.22)
        : root.viewModel.feedback === SpellingViewModel.Feedback.wrong ? Qt.alpha(LexoColor.danger, 0.2)
        : root.viewModel.feedback === SpellingViewModel.Feedback.partial ? Qt.alpha(LexoColor.primary, 0.18)
        : "transparent"

    // Gives the keyboard to the items panel's rows (the current item's, else the first); false while
    // the panel is hidden or holds no item.
    function focusItems(): bool {
        return root.showItems && itemsPanel.focusRows();
    }

    function focusField() {
        if (field.enabled || root.phase === SpellingView.Phase.Spelling)
            field.forceActiveFocus();
    }

    function noteLoaded() {
        if (!root.hasAppeared && root.viewModel.session.state !== DrillSession.State.loadingGroups)
            root.hasAppeared = true;
    }

    // The view stops at the end of its content; the tracker follows the offset it really takes.
    function scrollInfoTo(offset: real) {
        info.contentY = Math.max(0, Math.min(offset, info.contentHeight - info.height));
    }

    // Tab pressed or released (the keys tell the model of a peek themselves): either way the panel
    // goes back to its top.
    function peek(value: bool) {
        root.peeking = value;
        tracker.y = 0;
        root.scrollInfoTo(0);
    }

    Component.onCompleted: {
        root.viewModel.session.start();
        root.noteLoaded();
        root.focusField();
    }

    PeekScrollTracker {
        id: tracker
    }

    // Taken before the field's own editing and the window's menu shortcuts.
    SpellingKeys {
        target: field
        viewModel: root.viewModel
        peeking: root.peeking
        composing: field.inputMethodComposing
        onPeekRequested: value => root.peek(value)
        onItemsFocusRequested: root.focusItems()
        onFieldFocusRequested: root.focusField()
        onScrollRequested: key => root.scrollInfoTo(tracker.step(key, root.infoViewportHeight))
    }

    Connections {
        target: root.viewModel.session
        function onStateChanged() {
            root.noteLoaded();
        }
        function onSelectedGroupChanged() {
            root.focusField();
        }
        // Signed out here: the drill starts again on the next account's library.
        function onNextAccountLoaded() {
            root.viewModel.session.start();
        }
    }
    Connections {
        target: root.viewModel
        function onCurrentPositionChanged() {
            root.focusField();
        }
    }

    Connections {
        target: root.viewModel.settings
        // A layout edited elsewhere: the details the new layout needs.
        function onInfoLayoutJSONChanged() {
            if (root.visible)
                root.viewModel.refreshDetails();
        }
    }

    LexoSpinner {
        objectName: "spellingLoading"
        anchors.centerIn: parent
        width: 48
        height: 48
        visible: root.phase === SpellingView.Phase.Loading
        running: visible
    }

    // The group picker.
    Column {
        objectName: "spellingGroupPicker"
        visible: root.phase === SpellingView.Phase.Picking
        anchors.centerIn: parent
        width: Math.min(360, root.width - 2 * LexoSpacing.md)
        spacing: LexoSpacing.lg

        LexoText {
            objectName: "spellingGroupPickerTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: LexoTexts.text("practice.spelling.pickGroup")
            textStyle: LexoTextStyle.titleEmphasis
            color: LexoColor.onSurfaceVariant
        }

        Item {
            width: parent.width
            height: Math.min(dropdown.implicitHeight, root.height * 0.6)

            LexoShadowView {
                anchors.fill: parent
                cornerRadius: LexoRadius.lg
                shadow: LexoShadow.small
            }
            Rectangle {
                anchors.fill: parent
                radius: LexoRadius.lg
                color: LexoColor.surfaceContainerLowest
            }
            GroupChipDropdown {
                id: dropdown

                objectName: "spellingGroupDropdown"
                anchors.fill: parent
                groups: root.viewModel.session.groups
                selectedID: root.viewModel.session.selectedGroup.id
                onPicked: group => root.viewModel.session.select(group.id)
            }
        }
    }

    LexoEmptyState {
        readonly property bool sessionMissing: root.viewModel.session.missingSession.code.length > 0

        objectName: "spellingNoGroups"
        visible: root.phase === SpellingView.Phase.NoGroups
        fill: true
        symbol: sessionMissing ? "exclamationmark.triangle" : "tray"
        title: sessionMissing ? root.viewModel.session.missingSession.message : LexoTexts.text("practice.drill.noLibraryTitle")
        supporting: sessionMissing ? root.viewModel.session.missingSession.hint : LexoTexts.text("practice.drill.noLibrarySupporting")
    }

    LexoEmptyState {
        objectName: "spellingEmptyGroup"
        visible: root.phase === SpellingView.Phase.Empty
        fill: true
        symbol: "tray"
        title: LexoTexts.format("practice.drill.noItemsTitle", [root.viewModel.session.selectedGroup.name || LexoTexts.text("practice.drill.thisLibrary")])
        supporting: LexoTexts.text("practice.drill.noItemsSupporting")
        cta: ({
                label: LexoTexts.text("practice.drill.chooseOtherGroup"),
                variant: "ghost"
            })
        onCtaTriggered: root.viewModel.session.leave()
    }

    // The drill: the main column and, on the trailing side, the items panel.
    Item {
        id: drill

        objectName: "spellingDrill"
        anchors.fill: parent
        visible: root.phase === SpellingView.Phase.Spelling

        Item {
            id: main

            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: panelSlot.left
            anchors.margins: LexoSpacing.xl

            Flickable {
                id: info

                objectName: "spellingInfoScroll"
                y: 58 + LexoSpacing.lg
                width: main.width
                height: Math.max(0, fieldBox.y - LexoSpacing.lg - y)
                contentWidth: width
                contentHeight: infoStack.height
                clip: true
                boundsBehavior: info.contentHeight > info.height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
                onHeightChanged: root.infoViewportHeight = info.height
                onContentYChanged: tracker.y = info.contentY
                Component.onCompleted: root.infoViewportHeight = info.height
                ScrollBar.vertical: ScrollBar {
                    policy: info.contentHeight > info.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }

                Item {
                    id: infoStack

                    width: info.width
                    height: Math.max(infoContent.implicitHeight, root.infoViewportHeight)

                    Column {
                        id: infoContent

                        objectName: "spellingInfoContent"
                        width: Math.min(520, parent.width)
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: (parent.height - implicitHeight) / 2

                        Repeater {
                            model: root.currentItem.hasSource ? [root.currentItem.source] : []

                            delegate: SpellingInfoView {
                                id: infoPanel

                                required property var modelData

                                objectName: "spellingInfoPanel"
                                width: infoContent.width
                                word: infoPanel.modelData
                                modules: root.modules
                                detail: root.viewModel.currentDetail
                                tagPrefs: root.viewModel.cardTags.value
                                onSpeak: text => root.viewModel.speak(text)
                            }
                        }

                        LexoEmptyState {
                            objectName: "spellingAllMastered"
                            visible: !root.hasItem && root.viewModel.totalCount > 0
                            width: infoContent.width
                            symbol: "checkmark"
                            title: LexoTexts.text("practice.spelling.allMasteredTitle")
                            supporting: LexoTexts.text("practice.drill.allMasteredSupporting")
                        }

                        // An item without a library word: its text and translation alone.
                        Column {
                            objectName: "spellingPlainItem"
                            visible: root.hasItem && !root.currentItem.hasSource
                            width: infoContent.width
                            spacing: LexoSpacing.sm

                            LexoText {
                                objectName: "spellingPlainTarget"
                                visible: root.modules.indexOf("target") >= 0
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: root.currentItem.target
                                textStyle: LexoTextStyle.display
                            }
                            LexoText {
                                objectName: "spellingPlainTranslation"
                                visible: text.length > 0
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: root.currentItem.translation
                                textStyle: LexoTextStyle.titleEmphasis
                            }
                        }
                    }
                }
            }

            // The answer field on the control glass, tinted by the verdict.
            Item {
                id: fieldBox

                objectName: "spellingFieldBox"
                width: Math.min(520, main.width)
                height: field.implicitHeight
                anchors.horizontalCenter: parent.horizontalCenter
                y: hint.y - LexoSpacing.lg - height

                LexoGlass {
                    anchors.fill: parent
                    role: "control"
                    radius: LexoRadius.lg
                }
                Rectangle {
                    id: fill

                    objectName: "spellingFeedbackFill"
                    readonly property color target: root.feedbackFill

                    anchors.fill: parent
                    radius: LexoRadius.lg
                    color: fill.target

                    Behavior on color {
                        enabled: LexoMotion.standard !== null
                        ColorAnimation {
                            duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                        }
                    }
                }

                // No frame of its own: the glass and the verdict's fill lie behind it. Its placeholder
                // stays while the empty field has the focus, the caret at the placeholder's start.
                LexoTextField {
                    id: field

                    objectName: "spellingField"
                    anchors.fill: parent
                    enabled: root.hasItem
                    activeFocusOnTab: false
                    topPadding: LexoSpacing.md
                    bottomPadding: LexoSpacing.md
                    leftPadding: LexoSpacing.lg
                    rightPadding: LexoSpacing.lg
                    horizontalAlignment: TextInput.AlignHCenter
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    Accessible.name: LexoTexts.text("practice.spelling.fieldPlaceholder")
                    placeholderText: LexoTexts.text("practice.spelling.fieldPlaceholder")
                    font.pixelSize: LexoTextStyle.displayLight.size
                    font.weight: LexoTextStyle.displayLight.weight
                    background: null
                    text: root.viewModel.inputText
                    onTextEdited: root.viewModel.updateInput(field.text)
                    onActiveFocusChanged: if (!field.activeFocus) root.peeking = false
                }
            }

            LexoText {
                id: hint

                objectName: "spellingHint"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                textStyle: LexoTextStyle.caption
                color: root.peeking ? LexoColor.primary : LexoColor.mutedText
                text: LexoTexts.text(root.peeking ? "practice.spelling.peekHint" : "practice.spelling.hint")
            }
        }

        // The items panel, entering and leaving from the trailing edge.
        DrillItemsColumn {
            id: panelSlot

            slot.objectName: "spellingItemsSlot"
            anchors.right: parent.right
            height: parent.height
            shown: root.showItems
            hasAppeared: root.hasAppeared

            SpellingItemsPanel {
                id: itemsPanel

                objectName: "spellingItemsPanel"
                anchors.fill: parent
                viewModel: root.viewModel
                onInteract: root.focusField()
                // Keys the rows leave: Escape and Ctrl+Tab (Ctrl+Shift+Tab) go back to the field.
                Keys.onPressed: event => {
                    const chain = (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                        && (event.modifiers & Qt.ControlModifier);
                    if (chain || event.key === Qt.Key_Escape) {
                        event.accepted = true;
                        root.focusField();
                    }
                }
            }
        }
    }

    // The drill's own toasts (a word that cannot sound says so here), over the main column and above
    // the answer field.
    Repeater {
        model: root.viewModel.feedbackCenter ? [root.viewModel.feedbackCenter] : []

        delegate: FeedbackHost {
            id: toasts

            required property FeedbackCenter modelData

            objectName: "spellingToasts"
            x: main.x
            y: main.y
            width: main.width
            height: main.height
            bottomPadding: Math.max(0, main.height - fieldBox.y) + LexoSpacing.sm
            center: toasts.modelData
        }
    }
}
