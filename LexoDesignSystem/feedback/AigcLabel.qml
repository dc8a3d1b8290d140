pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The mark of AI-generated text: sparkles and a caption, read by assistive technology as one
// element with its own fixed description.
Row {
    id: root

    readonly property string shortLabel: LexoTexts.text("common.aiGenerated")
    readonly property string translationNotice: LexoTexts.text("common.aiTranslationNotice")
    property string label: root.shortLabel

    spacing: LexoSpacing.xxs
    Accessible.role: Accessible.StaticText
    Accessible.name: LexoTexts.text("common.aiGeneratedAccessible")

    LexoSymbol {
        anchors.verticalCenter: parent.verticalCenter
        symbol: "sparkles"
        size: 12
        color: LexoColor.onSurfaceVariant
        Accessible.ignored: true
    }

    LexoText {
        objectName: "aigcText"
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
        Accessible.ignored: true
    }
}
