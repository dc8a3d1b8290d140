pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// The mark of AI-generated text: sparkles and a caption, read by assistive technology as one
// element with its own fixed description.
Row {
    id: root

    readonly property string shortLabel: "AI 生成"
    readonly property string translationNotice: "翻译内容由 AI 生成"
    property string label: root.shortLabel

    spacing: LexoSpacing.xxs
    Accessible.role: Accessible.StaticText
    Accessible.name: "本内容由人工智能生成"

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
