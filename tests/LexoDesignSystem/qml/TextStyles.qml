pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// Every text style with Chinese, English and IPA, and a two-line body text.
Rectangle {
    id: root

    color: LexoColor.surface

    Column {
        x: 16
        y: 12
        spacing: 6

        Repeater {
            model: [
                { name: "display", style: LexoTextStyle.display },
                { name: "displayLight", style: LexoTextStyle.displayLight },
                { name: "title1", style: LexoTextStyle.title1 },
                { name: "titleEmphasis", style: LexoTextStyle.titleEmphasis },
                { name: "title2", style: LexoTextStyle.title2 },
                { name: "headline", style: LexoTextStyle.headline },
                { name: "bodyStrong", style: LexoTextStyle.bodyStrong },
                { name: "body", style: LexoTextStyle.body },
                { name: "label", style: LexoTextStyle.label },
                { name: "overline", style: LexoTextStyle.overline },
                { name: "caption", style: LexoTextStyle.caption }
            ]

            delegate: LexoText {
                required property var modelData

                objectName: "style_" + modelData.name
                text: modelData.name + "  坚持不懈 persevere /ˌpɜːsɪˈvɪə/ not‿at‿all"
                textStyle: modelData.style
            }
        }

        LexoText {
            objectName: "twoLines"
            width: 420
            text: "第一行 the first line\n第二行 the second line"
            textStyle: LexoTextStyle.body
            color: LexoColor.bodyText
        }
    }
}
