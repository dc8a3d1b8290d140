pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

Item {
    id: root

    property string text: ""
    property var stress: undefined
    property var meanings: []
    property string contentType: "word"
    property bool expanded: false
    property bool canShowMore: true
    property int showMores: 0
    readonly property string aigcName: aigc.Accessible.name

    Column {
        x: 16
        y: 16
        width: 400
        spacing: 8

        CardHero {
            objectName: "hero"
            width: parent.width
            text: root.text
            stress: root.stress
            selectable: true
        }

        CardGloss {
            objectName: "gloss"
            width: parent.width
            meanings: root.meanings
            contentType: root.contentType
            fallbackTranslation: "备用译文"
            fallbackPartOfSpeech: "v."
            expanded: root.expanded
            canShowMore: root.canShowMore
            onShowMore: root.showMores++
        }

        AigcLabel {
            id: aigc

            objectName: "aigc"
        }
    }
}
