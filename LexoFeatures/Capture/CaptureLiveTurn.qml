pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Capture

// The turn in progress below the timeline: the query with skeleton lines while it is submitted;
// the streamed headword with its dot, pronunciation, senses (skeletons until a translation comes)
// and tags; the error banner of a failed turn with its retry; the notice of a submission waiting for
// the session (its text stays in the field), whose retry asks for the session again. A cancel button
// sits in the top trailing corner while a turn is submitted or streamed. Nothing shows for finished
// or idle.
Item {
    id: root

    readonly property real tagRowLead: 2
    readonly property real tagGap: 6

    required property CaptureView view

    readonly property CaptureViewModel viewModel: root.view.viewModel
    readonly property var turn: root.view.liveTurn
    readonly property int phase: root.turn.phase
    readonly property bool busy: root.phase === CaptureView.Phase.submitting || root.phase === CaptureView.Phase.streaming
    readonly property bool failed: root.phase === CaptureView.Phase.failed
    readonly property bool awaitingSession: root.viewModel.awaitingSession && !root.busy
    // The room the headword leaves at its trailing end for the cancel button beside its first line.
    readonly property real cancelRoom: cancel.width + LexoSpacing.xs

    // The top inset (8) is part of the measured height.
    implicitHeight: root.busy ? LexoSpacing.xs + Math.max(live.implicitHeight, 24) : root.awaitingSession || root.failed ? LexoSpacing.xs + banner.implicitHeight : 0
    visible: root.busy || root.failed || root.awaitingSession

    Column {
        id: live

        objectName: "liveTurn"
        x: LexoSpacing.md
        y: LexoSpacing.xs
        width: root.width - 2 * LexoSpacing.md
        spacing: LexoSpacing.xxs
        visible: root.busy

        // Submitting: the query and three skeleton lines. Parts that do not show are not built:
        // a hidden skeleton's shapes are left nothing to draw.
        Repeater {
            model: root.phase === CaptureView.Phase.submitting ? 1 : 0

            delegate: Column {
                objectName: "liveSubmitting"
                width: live.width
                spacing: LexoSpacing.xxs

                CardHero {
                    width: parent.width - root.cancelRoom
                    text: root.turn.query
                    selectable: true
                }

                Item {
                    width: parent.width
                    height: 20

                    SkeletonBar {
                        y: 2
                        width: 120
                        height: 18
                    }
                }

                SkeletonBar {
                    width: parent.width
                    height: 15
                }

                SkeletonBar {
                    width: Math.min(200, parent.width)
                    height: 15
                }
            }
        }

        // Streaming: the latest partial alone.
        Column {
            objectName: "liveStreaming"
            width: parent.width
            spacing: LexoSpacing.xxs
            visible: root.phase === CaptureView.Phase.streaming

            Row {
                width: parent.width - root.cancelRoom
                spacing: LexoSpacing.xs

                CardHero {
                    id: streamingHero

                    objectName: "liveHeadword"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - streamingDots.width - parent.spacing)
                    text: root.turn.headword ?? ""
                    selectable: true
                }

                StreamingDotView {
                    id: streamingDots

                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.phase === CaptureView.Phase.streaming
                }
            }

            Item {
                width: pronunciation.width
                height: pronunciation.shown ? pronunciation.implicitHeight + 4 : 0
                visible: pronunciation.shown

                PronunciationLabel {
                    id: pronunciation

                    objectName: "livePronunciation"
                    y: 2
                    // A sentence's phonetics wrap inside the turn.
                    width: Math.min(pronunciation.implicitWidth, live.width)
                    value: root.turn.pronunciation ?? undefined
                    utterance: root.turn.utterance ?? ""
                    onSpeak: root.view.speak(root.turn.utterance ?? "")
                }
            }

            CardGloss {
                objectName: "liveGloss"
                visible: root.turn.hasTranslation === true
                width: parent.width
                meanings: root.turn.meanings ?? []
                contentType: root.turn.contentType ?? "word"
                fallbackTranslation: root.turn.translation ?? ""
                fallbackPartOfSpeech: root.turn.partOfSpeech ?? undefined
                expanded: true
            }

            Repeater {
                model: root.turn.hasTranslation !== true ? 1 : 0

                delegate: Column {
                    objectName: "liveSkeleton"
                    width: live.width
                    spacing: LexoSpacing.xxs

                    Item {
                        width: parent.width
                        height: 17

                        SkeletonBar {
                            y: 2
                            width: parent.width
                            height: 15
                        }
                    }

                    SkeletonBar {
                        width: Math.min(180, parent.width)
                        height: 15
                    }
                }
            }

            Row {
                id: tagRow

                objectName: "liveTagRow"
                readonly property bool hasFrequency: typeof root.turn.frequencyLabel === "string"
                readonly property bool hasScenario: typeof root.turn.scenario === "string" && root.turn.scenario.length > 0
                visible: tagRow.hasFrequency || tagRow.hasScenario
                topPadding: root.tagRowLead
                spacing: root.tagGap

                LexoTag {
                    objectName: "liveFrequencyTag"
                    visible: tagRow.hasFrequency
                    label: root.turn.frequencyLabel ?? ""
                    tone: "neutral"
                }

                LexoTag {
                    objectName: "liveScenarioTag"
                    visible: tagRow.hasScenario
                    label: root.turn.scenario ?? ""
                    tone: "accent"
                }
            }
        }
    }

    LexoPressable {
        id: cancel

        objectName: "cancelTranslationButton"
        visible: root.busy
        anchors.right: live.right
        y: LexoSpacing.xs
        width: 24
        height: 24
        focusRadius: LexoRadius.md
        Accessible.name: LexoTexts.text("capture.cancelTranslation")
        toolTip: LexoTexts.text("capture.cancelTranslation")
        onClicked: root.viewModel.cancelTranslation()

        Rectangle {
            width: 24
            height: 24
            radius: LexoRadius.md
            color: LexoColor.surfaceContainerHigh

            LexoSymbol {
                anchors.centerIn: parent
                symbol: "xmark"
                size: 13
                color: LexoColor.onSurfaceVariant
            }
        }
    }

    Item {
        id: banner

        x: LexoSpacing.md
        y: LexoSpacing.xs
        width: root.width - 2 * LexoSpacing.md
        implicitHeight: errorView.implicitHeight
        height: implicitHeight
        visible: root.failed || root.awaitingSession

        LexoErrorView {
            id: errorView

            objectName: root.awaitingSession ? "liveSessionNotice" : "liveError"
            message: root.awaitingSession ? LexoTexts.text("capture.sessionUnavailableTitle") : root.failed ? root.viewModel.state.error.message : ""
            suggestion: root.awaitingSession ? LexoTexts.text("capture.sessionUnavailableHint") : root.failed ? root.viewModel.state.error.hint : ""
            canRetry: root.awaitingSession || (root.failed && root.viewModel.state.error.retryable)
            hasRetryAction: true
            errorStyle: "banner"
            commandRetry: true
            onRetryTriggered: root.viewModel.retry()
        }
    }
}
