pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards
import Lexo.Features.Library

// A word card's face as a list first draws it: the headword, the pronunciation capsule, the senses
// and the bottom row's chips or frequency badge with the chevron, drawn exactly as the card's live
// parts draw them and as tall, but made of plain texts and shapes that take no pointer or key. The
// card swaps it for the live parts once the user reaches for it; `playing` tells the card that the
// headword's pronunciation has started to play, which only the live capsule shows. Every text and
// number comes from the row's face, worked out once in C++: a row handed to another word sets each
// of them once.
//
// A list draws many of these, so the face is flat: its parts are placed by hand under one item, with
// no wrappers around them, and parts that most cards lack (more senses, tag chips) are only counted.
// Tab stops at its top and bottom edge (`tabbedIn`), so that keys reach the card as they reach its
// controls.
Item {
    id: root

    // The row's LibraryScreenState.cardFace: typed, so that the bindings reading it are compiled.
    required property libraryCardFace face
    // While selecting, the senses' chip and the bottom row offer nothing: no chevrons, no tab stops.
    property bool isSelecting: false

    readonly property bool playing: root.face.playsFor(PlaybackUtterance.current)

    // The live parts' fixed measures, named once: the room above and below the capsule, its line's
    // inset from the capsule's top and bottom edge and the size of its texts; the gap between sense
    // lines and the size of their marks; the more-senses chip's room above it, the gap between
    // chips and the chevron's side.
    readonly property real capsuleMargin: 2
    readonly property real capsuleInset: 6
    readonly property int capsuleTextSize: 13
    readonly property real senseSpacing: 2
    readonly property int senseMarkSize: 15
    readonly property real moreTagMargin: 1
    readonly property real chipSpacing: 6
    readonly property real chevronSize: 16

    // The headword, its pronunciation and its senses stack LexoSpacing.xxs apart; the bottom row's
    // line lies LexoSpacing.md below the senses, as tall as its tallest chip (each on whole pixels)
    // or the chevron.
    readonly property real heroHeight: root.face.heroStressed ? stressedHero.height : hero.height
    readonly property bool showsFrequency: !root.face.hasChips && typeof root.face.frequencyLabel === "string"
    readonly property real bottomTop: gloss.y + gloss.height
    readonly property real lineTop: root.bottomTop + LexoSpacing.md
    readonly property real lineHeight: Math.max(root.face.hasChips ? tags.implicitHeight : root.showsFrequency ? Math.ceil(frequency.implicitHeight) : 0, root.isSelecting ? 0 : chevron.height)

    // Tab reached the face: `forward` from before it, or backwards from after it.
    signal tabbedIn(bool forward)

    implicitHeight: root.lineTop + root.lineHeight

    Item {
        objectName: "wordCardFocusStart"
        activeFocusOnTab: !root.isSelecting
        onActiveFocusChanged: {
            if (activeFocus)
                root.tabbedIn(true);
        }
    }

    // The headword as plain text, or as rich text when its words are coloured by stress: each text
    // is empty while the other shows.
    Text {
        id: hero

        objectName: "stillHero"
        visible: !root.face.heroStressed
        width: root.width
        text: root.face.heroStressed ? "" : root.face.headword
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: LexoColor.onSurface
        topPadding: -root.face.heroOverhang
        font.pixelSize: root.face.heroFontSize
        font.weight: Font.DemiBold
        font.letterSpacing: root.face.heroTracking
    }

    Text {
        id: stressedHero

        objectName: "stillStressedHero"
        visible: root.face.heroStressed
        width: root.width
        text: root.face.heroStressedHtml
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        color: LexoColor.onSurface
        topPadding: -root.face.heroOverhang
        font.pixelSize: root.face.heroFontSize
        font.weight: Font.DemiBold
        font.letterSpacing: root.face.heroTracking
    }

    // The capsule, with room above and below it; no place without a pronunciation. Its line is the
    // accent badge and the transcription, or the hint that the accent has none (each text is empty
    // while the other shows); never wider than the card, the transcription wrapping beside the badge.
    CapsuleSurface {
        id: capsule

        objectName: "stillPronunciation"
        visible: root.face.hasPronunciation
        y: root.heroHeight + LexoSpacing.xxs + root.capsuleMargin
        width: Math.min(root.width, phonetics.x + (root.face.hasTranscription ? phonetics.implicitWidth : hint.implicitWidth) + LexoSpacing.sm)
        height: Math.max(badge.implicitHeight, root.face.hasTranscription ? phonetics.height : hint.implicitHeight) + 2 * root.capsuleInset
        cornerRadius: LexoRadius.lg

        Text {
            id: badge

            x: LexoSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            text: root.face.accentBadge
            textFormat: Text.PlainText
            color: LexoColor.onSurfaceVariant
            opacity: LexoState.mutedOpacity
            font.pixelSize: root.capsuleTextSize
            font.weight: Font.DemiBold
        }

        Text {
            id: phonetics

            x: LexoSpacing.sm + badge.implicitWidth + LexoSpacing.xxs
            width: Math.min(phonetics.implicitWidth, capsule.width - phonetics.x - LexoSpacing.sm)
            anchors.verticalCenter: parent.verticalCenter
            visible: root.face.hasTranscription
            text: root.face.transcriptionHtml
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            color: LexoColor.onSurfaceVariant
            font.pixelSize: root.capsuleTextSize
        }

        Text {
            id: hint

            x: phonetics.x
            anchors.verticalCenter: parent.verticalCenter
            // Laid out only where it shows.
            visible: !root.face.hasTranscription
            text: root.face.hasTranscription ? "" : root.face.unsupportedHint
            textFormat: Text.PlainText
            color: LexoColor.onSurfaceVariant
            opacity: 0.55
            font.pixelSize: root.capsuleTextSize
            font.italic: true
        }
    }

    // The senses, `senseSpacing` apart: one line of text, or numbered lines with their parts of speech,
    // and the chip counting the senses left out.
    Column {
        id: gloss

        objectName: "stillGloss"
        y: (root.face.hasPronunciation ? capsule.y + capsule.height + root.capsuleMargin : root.heroHeight) + LexoSpacing.xxs
        width: root.width
        spacing: root.senseSpacing

        Text {
            visible: root.face.glossPlain
            width: root.width
            text: root.face.glossPlainText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: LexoColor.onSurface
            topPadding: -LexoTextStyle.body.overhang
            font.pixelSize: LexoTextStyle.body.size
            font.weight: LexoTextStyle.body.weight
        }

        // Counted rather than handed the rows: a card handed to another row keeps its lines
        // while their number stays.
        Repeater {
            model: root.face.glossPlain ? 0 : root.face.senses.length

            delegate: Item {
                id: sense

                required property int index
                readonly property var modelData: root.face.senses[sense.index] ?? { mark: "", partOfSpeech: "", translation: "" }

                width: root.width
                height: Math.max(translation.y + translation.implicitHeight, mark.y + mark.implicitHeight)

                Text {
                    id: mark

                    anchors.baseline: translation.baseline
                    visible: sense.modelData.mark.length > 0
                    // Read from the text, not `visible`, which also follows the card's ancestors: a
                    // list showing or hiding the card would change the width inside its own layout.
                    width: sense.modelData.mark.length > 0 ? mark.implicitWidth : 0
                    text: sense.modelData.mark
                    textFormat: Text.PlainText
                    color: LexoColor.mutedText
                    font.pixelSize: root.senseMarkSize
                    font.weight: Font.Medium
                }

                Text {
                    id: partOfSpeech

                    x: mark.width
                    anchors.baseline: translation.baseline
                    visible: sense.modelData.partOfSpeech.length > 0
                    width: sense.modelData.partOfSpeech.length > 0 ? partOfSpeech.implicitWidth : 0
                    text: sense.modelData.partOfSpeech
                    textFormat: Text.PlainText
                    color: LexoColor.onSurfaceVariant
                    font.pixelSize: LexoTextStyle.label.size
                    font.weight: LexoTextStyle.label.weight
                    font.italic: true
                }

                Text {
                    id: translation

                    objectName: "stillSenseTranslation"
                    x: mark.width + partOfSpeech.width
                    y: Math.max(0, mark.baselineOffset - translation.baselineOffset)
                    width: sense.width - translation.x
                    text: sense.modelData.translation
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: LexoColor.onSurface
                    topPadding: -LexoTextStyle.body.overhang
                    font.pixelSize: LexoTextStyle.body.size
                    font.weight: LexoTextStyle.body.weight
                }
            }
        }

        // Made only where senses are left out: most cards show them all.
        Repeater {
            model: root.face.hiddenSenseCount > 0 ? 1 : 0

            delegate: Item {
                width: moreTag.width
                height: moreTag.height + root.moreTagMargin

                LexoTag {
                    id: moreTag

                    y: root.moreTagMargin
                    label: root.face.showMoreLabel
                    tone: "neutral"
                    trailingIcon: root.isSelecting ? "" : "chevron.down"
                }
            }
        }
    }

    // The bottom row: the chips or the frequency badge, each centred on the row's line, and the
    // chevron at the trailing end.
    Row {
        id: tags

        y: root.lineTop
        visible: root.face.hasChips
        spacing: root.chipSpacing

        // Counted, as the senses are.
        Repeater {
            model: root.face.hasChips ? root.face.tagChips.length : 0

            // Each chip on whole pixels, its size rounded up.
            delegate: Item {
                id: chip

                required property int index
                readonly property var modelData: root.face.tagChips[chip.index] ?? { label: "", tone: "neutral" }

                y: Math.round((root.lineHeight - chip.height) / 2)
                width: Math.ceil(chipTag.implicitWidth)
                height: Math.ceil(chipTag.implicitHeight)

                LexoTag {
                    id: chipTag

                    label: String(chip.modelData.label)
                    tone: String(chip.modelData.tone)
                }
            }
        }
    }

    // On whole pixels, centred on the line as if its size were rounded up.
    LexoTag {
        id: frequency

        y: root.lineTop + Math.round((root.lineHeight - Math.ceil(frequency.implicitHeight)) / 2)
        visible: root.showsFrequency
        label: root.showsFrequency ? root.face.frequencyLabel : ""
        tone: "neutral"
    }

    LexoSymbol {
        id: chevron

        x: Math.round(root.width - chevron.width)
        y: root.lineTop + Math.round((root.lineHeight - chevron.height) / 2)
        visible: !root.isSelecting
        symbol: "chevron.down"
        size: root.chevronSize
        color: LexoColor.mutedText
    }

    Item {
        objectName: "wordCardFocusEnd"
        y: root.implicitHeight
        activeFocusOnTab: !root.isSelecting
        onActiveFocusChanged: {
            if (activeFocus)
                root.tabbedIn(false);
        }
    }
}
