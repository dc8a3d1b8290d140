pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// The phonetics of a headword in the accent chosen for speech, as a capsule starting with the
// accent badge (美, 英, 澳, 印); the hint where that accent has no standard transcription; nothing
// (and no space) where there is no pronunciation. Lit while the shared player speaks `utterance`.
// A click emits `speak`; the label never plays by itself. Its implicit width holds the whole text on
// one line; a host that gives it less width (a long sentence in a card) gets the phonetics wrapped
// inside the capsule, which grows in height.
Item {
    id: root

    // The backend's pronunciation: a string, an object of strings by accent, or undefined.
    property var value: undefined
    required property string utterance
    // A list of {word, stressed}, or undefined.
    property var stress: undefined
    // A list of {word, ipaUS, ipaGB, linkUS, linkGB, stressed}, or undefined.
    property var sentenceTokens: undefined

    // Whether anything is drawn.
    readonly property bool shown: format.status !== PronunciationLabelFormat.Status.noData

    signal speak

    visible: root.shown
    implicitWidth: root.shown ? line.naturalWidth + 2 * capsule.horizontalPadding : 0
    implicitHeight: root.shown ? capsule.implicitHeight : 0

    PronunciationLabelFormat {
        id: format

        accentRaw: AudioAccentSetting.raw
        value: root.value
        utterance: root.utterance
        stress: root.stress
        sentenceTokens: root.sentenceTokens
        currentUtterance: PlaybackUtterance.current
        liaisonColor: LexoColor.liaison
    }

    IPACapsule {
        id: capsule

        objectName: "pronunciationCapsule"
        // Never wider than the text needs, however wide the host makes the label.
        width: Math.min(root.width, root.implicitWidth)
        playing: format.playing
        onClicked: root.speak()

        // The badge, then the phonetics or the hint (a short fixed text): on one line where the
        // capsule has the room, else the phonetics wrap beside the badge, which stays centred on
        // them. Placed by bindings rather than a row, so that the capsule has its final size as
        // soon as the label is made and a list of cards never sees a card's height change after it
        // placed it.
        Item {
            id: line

            readonly property Text second: format.status === PronunciationLabelFormat.Status.unsupported ? hint : phonetics
            readonly property real secondX: badge.implicitWidth + LexoSpacing.xxs
            readonly property real naturalWidth: line.secondX + line.second.implicitWidth

            width: Math.min(line.naturalWidth, capsule.availableWidth)
            height: Math.max(badge.implicitHeight, line.second.height)

            Text {
                id: badge

                objectName: "accentBadge"
                anchors.verticalCenter: parent.verticalCenter
                text: format.badge
                textFormat: Text.PlainText
                color: LexoColor.onSurfaceVariant
                opacity: LexoState.mutedOpacity
                font.pixelSize: LexoTextStyle.body.size
                font.weight: Font.DemiBold
            }

            Text {
                id: phonetics

                objectName: "phonetics"
                x: line.secondX
                width: Math.min(phonetics.implicitWidth, line.width - line.secondX)
                anchors.verticalCenter: parent.verticalCenter
                visible: format.status === PronunciationLabelFormat.Status.hasIPA
                // Rich text built from escaped runs.
                text: format.html
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                color: LexoColor.onSurfaceVariant
                font.pixelSize: LexoTextStyle.body.size
            }

            Text {
                id: hint

                objectName: "unsupportedHint"
                x: line.secondX
                anchors.verticalCenter: parent.verticalCenter
                visible: format.status === PronunciationLabelFormat.Status.unsupported
                text: format.hint
                textFormat: Text.PlainText
                color: LexoColor.onSurfaceVariant
                opacity: 0.55
                font.pixelSize: LexoTextStyle.body.size
                font.italic: true
            }
        }
    }
}
