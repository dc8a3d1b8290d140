pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Chat

// One word card of the chat strip, by its lookup state: the clicked word over shimmer bars while it
// loads, a failure line with a retry button, or the loaded card (headword, pronunciation, senses,
// at most two tag chips or the frequency badge) with the close button and the save control at the
// top-trailing corner. A save runs with a spinner on the toggle and a failed one shows the toggle in
// the error colour; the group picker opens from the saved group's chip, and by itself when a save
// found no group to go to. Senses beyond the card's height scroll inside it.
Item {
    id: root

    // A row of the word cards' list: word, state, saveState, groupName …
    required property var card
    required property ChatWordCards wordCards
    // What the loaded card draws (ChatWordCards.cardFace); empty while it is not loaded.
    property var face: ({})
    // The pointer is over the strip: the close button shows.
    property bool isHovered: false
    // The card in the middle of the strip; only it takes clicks and the keyboard, since its actions
    // act on the word cards' current card.
    property bool isCurrent: false
    property bool showGroupPicker: false
    property bool isExpanded: false

    signal speak(string text)

    readonly property bool isSaved: root.card.saveState === ChatWordCardListModel.SaveState.saved || root.card.saveState === ChatWordCardListModel.SaveState.alreadyIn

    enabled: root.isCurrent
    onIsCurrentChanged: {
        if (!root.isCurrent)
            root.showGroupPicker = false;
    }

    Connections {
        target: root.wordCards

        // A save that knew no group offers the groups on the card that asked.
        function onGroupChoiceNeeded() {
            if (root.isCurrent && root.wordCards.canSaveCards)
                root.showGroupPicker = true;
        }
    }

    // Loading: the word as clicked, with bars standing for the translation and senses to come.
    Column {
        objectName: "cardSkeleton"
        visible: root.card.state === ChatWordCardListModel.State.loading
        width: root.width
        spacing: 0

        CardHero {
            objectName: "skeletonHero"
            width: parent.width
            text: root.card.word
            selectable: true
            alignment: Text.AlignLeft
        }
        Item {
            width: 1
            height: 6
        }
        SkeletonBar {
            width: 120
            height: 18
        }
        Item {
            width: 1
            height: 6
        }
        SkeletonBar {
            width: parent.width
            height: 15
        }
        Item {
            width: 1
            height: 4
        }
        SkeletonBar {
            width: 180
            height: 15
        }
        Item {
            width: 1
            height: 8
        }
        SkeletonBar {
            width: 90
            height: 18
        }
    }

    Row {
        objectName: "cardFailure"
        visible: root.card.state === ChatWordCardListModel.State.failed
        anchors.verticalCenter: parent.verticalCenter
        spacing: LexoSpacing.xs

        LexoText {
            anchors.verticalCenter: parent.verticalCenter
            text: LexoTexts.text("agent.lookupFailed")
            textStyle: LexoTextStyle.caption
            color: LexoColor.error
        }

        LexoPressable {
            id: retry

            objectName: "cardRetry"
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: retryText.text
            onClicked: root.wordCards.retryLookup()

            LexoText {
                id: retryText

                text: LexoTexts.text("agent.retry")
                textStyle: LexoTextStyle.caption
                color: LexoColor.primary
                font.underline: retry.hovered
            }
        }
    }

    // Loaded: the bottom row with its expand control stays in place at the foot; the headword
    // cluster above it scrolls when its senses are taller than the room they have.
    CardBottomRow {
        id: bottomRow

        // The row's own space above its chips, which the senses above may scroll into.
        readonly property real topPadding: LexoSpacing.md

        objectName: "cardBottomRow"
        visible: root.card.state === ChatWordCardListModel.State.loaded
        anchors.bottom: parent.bottom
        width: scroller.width
        height: bottomRow.implicitHeight
        tagChips: root.face.tagChips ?? []
        frequencyLabel: root.face.frequencyLabel
        isExpanded: root.isExpanded
        toggleable: root.face.canExpand === true
        onToggle: root.isExpanded = !root.isExpanded
    }

    Flickable {
        id: scroller

        objectName: "cardContent"
        visible: root.card.state === ChatWordCardListModel.State.loaded
        // Clear of the trailing controls, which grow past their 132 with a saved group's chip; down
        // into the bottom row's top padding.
        width: root.width - Math.max(132, trailing.width + LexoSpacing.xs)
        height: root.height - bottomRow.height + bottomRow.topPadding - LexoSpacing.xxs
        contentWidth: scroller.width
        contentHeight: cluster.implicitHeight
        clip: true
        interactive: scroller.contentHeight > scroller.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        ScrollBar.vertical: ScrollBar {
            policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        CardHeroCluster {
            id: cluster

            objectName: "cardHero"
            width: scroller.width
            word: root.face.word ?? ""
            stress: root.face.stress
            pronunciation: root.face.pronunciation
            sentenceTokens: root.face.sentenceTokens
            meanings: root.face.meanings ?? []
            contentType: root.face.contentType ?? "word"
            fallbackTranslation: root.face.fallbackTranslation ?? ""
            fallbackPartOfSpeech: root.face.fallbackPartOfSpeech
            expanded: root.isExpanded
            onSpeak: root.speak(root.face.word ?? "")
        }
    }

    // More senses lie below: the last line fades into the card.
    Rectangle {
        objectName: "cardMoreFade"
        y: scroller.height - LexoSpacing.lg
        width: scroller.width
        height: LexoSpacing.lg
        visible: scroller.visible && scroller.interactive && !scroller.atYEnd
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.alpha(LexoColor.surfaceContainerLow, 0)
            }
            GradientStop {
                position: 1
                color: LexoColor.surfaceContainerLow
            }
        }
    }

    // The trailing controls: close, then the save control, in a frame 132 wide.
    Row {
        id: trailing

        visible: root.card.state === ChatWordCardListModel.State.loaded
        anchors.top: parent.top
        anchors.right: parent.right
        spacing: 0

        LexoPressable {
            id: close

            objectName: "cardClose"
            width: 28
            height: 28
            focusRadius: 14
            anchors.verticalCenter: parent.verticalCenter
            opacity: root.isHovered || close.activeFocus ? 1 : 0
            Accessible.name: LexoTexts.text("agent.closeCard")
            onClicked: root.wordCards.closeCard()

            Behavior on opacity {
                enabled: LexoMotion.instant !== null

                NumberAnimation {
                    duration: LexoMotion.instant ? LexoMotion.instant.durationMs : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: LexoMotion.instant ? LexoMotion.instant.bezierCurve : [0.2, 0, 0, 1, 1, 1]
                }
            }

            LexoSymbol {
                anchors.centerIn: parent
                symbol: "xmark"
                size: 11
                color: LexoColor.onSurfaceVariant
            }
        }

        CardMetaRow {
            id: saveControl

            objectName: "cardSaveControl"
            anchors.verticalCenter: parent.verticalCenter
            time: ""
            isSaved: root.isSaved
            savedGroupName: root.isSaved ? root.card.groupName : undefined
            alreadyInLibraryGroupName: root.face.alreadyInLibraryGroupName
            groupChangeable: root.wordCards.canSaveCards
            saving: root.card.saveState === ChatWordCardListModel.SaveState.saving
            saveFailureTip: root.card.saveState === ChatWordCardListModel.SaveState.failed ? LexoTexts.text("agent.saveFailed") : ""
            savedTip: root.card.saveState === ChatWordCardListModel.SaveState.alreadyIn ? LexoTexts.text("agent.alreadyInLibrary") : ""
            pickerOpen: root.showGroupPicker
            onSave: root.wordCards.saveCard()
            onUnsave: root.wordCards.unsaveCard()
            onChangeGroup: root.showGroupPicker = true
            // The groups are there by the time the picker opens.
            Component.onCompleted: {
                if (root.card.state === ChatWordCardListModel.State.loaded)
                    root.wordCards.loadGroups();
            }
            onVisibleChanged: {
                if (saveControl.visible)
                    root.wordCards.loadGroups();
            }

            LexoPopover {
                id: picker

                objectName: "groupPicker"
                anchorItem: saveControl
                // Above the control: the strip lies at the foot of the window.
                y: -picker.implicitHeight - picker.gap
                x: saveControl.width - picker.implicitWidth
                padding: 0
                topPadding: LexoSpacing.xxs
                bottomPadding: LexoSpacing.xxs
                visible: root.showGroupPicker
                onClosed: root.showGroupPicker = false

                // As wide as the widest name, within 160 … 320.
                readonly property real rowWidth: {
                    let widest = 0;
                    for (const group of root.wordCards.groups)
                        widest = Math.max(widest, nameMetrics.advanceWidth(group.name));
                    return Math.min(320, Math.max(160, Math.ceil(widest) + 24 + 2));
                }

                FontMetrics {
                    id: nameMetrics

                    font.pixelSize: LexoTextStyle.body.size
                }

                Column {
                    spacing: 0

                    Repeater {
                        model: root.wordCards.groups

                        delegate: LexoPressable {
                            id: groupRow

                            required property var modelData
                            required property int index

                            objectName: "groupRow_" + groupRow.index
                            width: picker.rowWidth
                            height: rowText.implicitHeight + 16
                            focusRadius: LexoRadius.xs
                            Accessible.name: rowText.text
                            onClicked: {
                                root.showGroupPicker = false;
                                root.wordCards.saveCardTo(groupRow.modelData.id);
                            }

                            Rectangle {
                                width: groupRow.width
                                height: groupRow.height
                                color: groupRow.hovered ? LexoColor.subtleFill : "transparent"
                            }

                            LexoText {
                                id: rowText

                                x: LexoSpacing.sm
                                y: LexoSpacing.xs
                                width: groupRow.width - 2 * LexoSpacing.sm
                                text: groupRow.modelData.name
                                textStyle: LexoTextStyle.body
                                color: LexoColor.onSurface
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
