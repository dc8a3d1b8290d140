pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Capture
import Lexo.Features.WordDetail

// One finished turn of the timeline: the time and save controls, the headword with its
// pronunciation and senses, the tag chips or the frequency and scenario, and, while the turn is
// the open one, its detail. A right click (or the Menu key, Shift+F10) opens the play, copy and
// delete menu.
HoverReveal {
    id: root

    required property CaptureView view
    // A captureTurn row value.
    required property var turn
    // The tag-systems sheet is on offer: chips become buttons.
    property bool tagSheetOffered: false

    // The headword, as the timeline's tests read it.
    readonly property string word: root.turn.word
    readonly property CaptureViewModel viewModel: root.view.viewModel
    readonly property bool isSentence: root.turn.isSentence
    readonly property bool expanded: root.viewModel.expandedItemID === root.turn.turnId

    function toggleDetail() {
        root.viewModel.toggleDetailOf(root.turn.turnId);
    }

    function openMenu() {
        menu.popup(root, 16, 16);
    }

    implicitHeight: shell.implicitHeight
    Keys.onMenuPressed: root.openMenu()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            event.accepted = true;
            root.openMenu();
        }
    }

    CardShell {
        id: shell

        width: root.width
        variant: "flat"

        CardMetaRow {
            objectName: "turnMetaRow"
            width: parent.width
            time: root.view.timeText(root.turn.createdAtMs, root.view.now)
            isSaved: root.turn.isSaved
            savedGroupName: root.turn.savedGroupName ?? undefined
            alreadyInLibraryGroupName: root.turn.alreadyInLibraryGroupName ?? undefined
            isHovered: root.isHovered || root.activeFocus
            deletable: true
            groupChangeable: true
            onSave: {
                if (!root.turn.isSaved)
                    root.view.saveFlow.saveFromCardOf(root.turn.turnId);
            }
            onUnsave: root.view.unsaveFromCardOf(root.turn.turnId)
            onChangeGroup: root.view.saveFlow.presentGroupPickerForChangeOf(root.turn.turnId)
            onDeleteCard: root.view.deleteTurnOf(root.turn.turnId)
        }

        Item {
            width: parent.width
            height: cluster.implicitHeight + LexoSpacing.md

            CardHeroCluster {
                id: cluster

                objectName: "turnHero"
                y: LexoSpacing.md
                width: parent.width
                word: root.turn.word
                stress: root.turn.stressSpecs ?? undefined
                pronunciation: root.turn.pronunciation ?? undefined
                sentenceTokens: root.turn.sentenceTokens ?? undefined
                meanings: root.turn.glossMeanings ?? []
                contentType: root.turn.contentType
                fallbackTranslation: root.turn.translation
                fallbackPartOfSpeech: root.turn.partOfSpeech ?? undefined
                expanded: root.expanded
                canShowMore: true
                onSpeak: root.view.speak(root.turn.word)
                onShowMore: root.toggleDetail()
            }
        }

        CardBottomRow {
            objectName: "turnBottomRow"
            width: parent.width
            tagChips: root.view.tagChipsOf(root.turn.turnId, root.view.cardTags.value)
            frequencyLabel: root.isSentence ? undefined : (root.turn.frequencyLabel ?? undefined)
            scenario: root.isSentence ? undefined : (root.turn.scenario ?? undefined)
            freqInfoTitle: LexoTexts.text("common.freqInfoTitle")
            freqInfoBody: LexoTexts.text("common.freqInfoBody")
            isExpanded: root.expanded
            toggleable: true
            tagChipsTappable: root.tagSheetOffered
            onToggle: root.toggleDetail()
            onTagChipTap: root.view.tagSheet.openFor(root.turn.turnId)
        }

        Repeater {
            model: root.expanded ? 1 : 0

            delegate: CaptureDetailBody {
                id: body

                objectName: "turnDetail"
                width: shell.width - 2 * LexoSpacing.md
                detail: root.viewModel.detailStream.detail
                contentType: root.turn.contentType.toUpperCase()
                isStreaming: root.viewModel.detailStream.isStreaming
                error: root.viewModel.detailStream.hasError ? root.viewModel.detailStream.error : null
                retryOffered: true
                opacity: 0
                onSpeak: text => root.view.speak(text)
                onRetry: root.viewModel.retryDetailOf(root.turn.turnId)
                // It comes in fading and moving down from above its place; under reduce motion it
                // is there at once.
                transform: Translate {
                    id: slide
                }
                Component.onCompleted: {
                    if (LexoMotion.standard !== null) {
                        slideIn.from = -body.height;
                        slideIn.start();
                    }
                    body.opacity = 1;
                }

                NumberAnimation {
                    id: slideIn

                    target: slide
                    property: "y"
                    to: 0
                    duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0.2, 0, 0, 1, 1, 1]
                }

                Behavior on opacity {
                    enabled: LexoMotion.standard !== null

                    NumberAnimation {
                        duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : [0.2, 0, 0, 1, 1, 1]
                    }
                }
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => menu.popup(root, eventPoint.position.x, eventPoint.position.y)
    }

    LexoNativeMenuContent {
        id: menu

        objectName: "turnContextMenu"
        sections: [
            {
                items: [
                    {
                        title: LexoTexts.text("common.playPronunciation"),
                        systemImage: "speaker.wave.2",
                        action: () => root.view.speak(root.turn.word)
                    },
                    {
                        title: LexoTexts.text("capture.copyTranslation"),
                        systemImage: "doc.on.doc",
                        action: () => root.view.copyTranslationOf(root.turn.turnId)
                    }
                ]
            },
            {
                items: [
                    {
                        title: LexoTexts.text("common.delete"),
                        systemImage: "trash",
                        isDestructive: true,
                        action: () => root.view.deleteTurnOf(root.turn.turnId)
                    }
                ]
            }
        ]
    }
}
