pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.WordDetail

// One turn's word detail under an expanded card: the sections of the content type that have
// something to show, the extension fields, three skeleton rows while the first fields stream in, and
// the error banner with its retry. Stateless: everything follows the inputs. `speak` carries the text
// of a section's play button; `retry` comes from the banner, offered only with `retryOffered`.
Column {
    id: root

    readonly property real sectionGap: 10
    readonly property real extensionGap: 6
    readonly property real lineGap: 2
    readonly property real bulletGap: 6

    // A CaptureDetail.
    required property var detail
    // "WORD", "PHRASE" or "SENTENCE".
    required property string contentType
    required property bool isStreaming
    // An ErrorState, or null without an error.
    property var error: null
    property bool retryOffered: false

    readonly property bool hasError: root.error !== null && root.error !== undefined

    signal speak(string text)
    signal retry

    width: root.parent ? root.parent.width : 320
    topPadding: LexoSpacing.xs
    spacing: root.sectionGap

    CaptureDetailBodyFormat {
        id: format

        detail: root.detail
        contentType: root.contentType
    }

    DetailSectionsView {
        objectName: "detailSections"
        width: root.width
        rows: format.sections
        onSpeak: text => root.speak(text)
    }

    Column {
        id: extensionBlock

        objectName: "detailExtensions"
        visible: format.extensions.length > 0
        width: root.width
        spacing: root.extensionGap

        DetailSectionLabel {
            text: format.extensionSectionLabel
        }

        Repeater {
            model: format.extensions

            delegate: Column {
                id: extensionEntry

                required property var modelData

                objectName: "detailExtension"
                width: extensionBlock.width
                spacing: root.lineGap

                Row {
                    spacing: LexoSpacing.xxs

                    LexoText {
                        objectName: "detailExtensionLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        textStyle: LexoTextStyle.label
                        color: LexoColor.onSurfaceVariant
                        text: extensionEntry.modelData.label
                    }

                    Rectangle {
                        id: badgeRect

                        objectName: "detailRequirementBadge"
                        visible: extensionEntry.modelData.isUser
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: badgeText.implicitWidth + 12
                        implicitHeight: badgeText.implicitHeight + 2
                        radius: badgeRect.implicitHeight / 2
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.alpha(LexoColor.primary, 0.5)

                        LexoText {
                            id: badgeText

                            anchors.centerIn: parent
                            textStyle: LexoTextStyle.caption
                            color: LexoColor.primary
                            text: LexoTexts.text("wordDetail.detailRequirement")
                        }
                    }
                }

                Column {
                    width: extensionEntry.width
                    spacing: root.lineGap

                    Repeater {
                        model: extensionEntry.modelData.lines

                        delegate: Row {
                            id: markdownRow

                            required property var modelData

                            width: extensionEntry.width
                            spacing: root.bulletGap

                            LexoText {
                                id: markdownGlyph

                                visible: markdownRow.modelData.isBullet
                                text: "•"
                                color: LexoColor.mutedText
                            }

                            DetailText {
                                objectName: "detailExtensionLine"
                                width: markdownRow.width - (markdownGlyph.visible ? markdownGlyph.width + markdownRow.spacing : 0)
                                textFormat: TextEdit.RichText
                                text: markdownRow.modelData.html
                            }
                        }
                    }
                }
            }
        }
    }

    Column {
        objectName: "detailSkeleton"
        visible: root.isStreaming && format.isEmpty
        width: root.width
        spacing: root.sectionGap

        Repeater {
            model: 3

            delegate: Column {
                objectName: "detailSkeletonRow"
                width: root.width
                spacing: LexoSpacing.xxs

                SkeletonBar {
                    width: 48
                    height: 11
                }

                SkeletonBar {
                    width: root.width
                    height: 14
                }
            }
        }
    }

    LexoErrorView {
        objectName: "detailError"
        visible: root.hasError
        message: root.hasError ? root.error.message : ""
        suggestion: root.hasError ? root.error.hint : ""
        canRetry: root.hasError && root.error.retryable
        hasRetryAction: root.retryOffered
        errorStyle: "banner"
        onRetryTriggered: root.retry()
    }
}
