pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

// A transcription on one line: stressed words bold, linking marks amber. From `words` (a list of
// {ipa, stressed, linkAfter}, slashes added) when given, else from `ipa` with `stress` (a list of
// {word, stressed}) applied when it has one entry per word.
Text {
    id: root

    property string ipa: ""
    property var stress: undefined
    property var words: undefined

    // Every run is escaped before it enters the rich text.
    text: format.html
    textFormat: Text.RichText
    color: LexoColor.onSurfaceVariant
    font.pixelSize: LexoTextStyle.body.size

    IPAStressFormat {
        id: format

        ipa: root.ipa
        stress: root.stress
        words: root.words
        liaisonColor: LexoColor.liaison
    }
}
