pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    property var kind: "PHRASE"
    property int kindWrites: 0
    property var singleUse: false
    property int singleUseWrites: 0

    color: LexoColor.surface

    Column {
        x: 20
        y: 20
        spacing: 16

        LexoSegmentedPicker {
            objectName: "kinds"
            width: 300
            options: [
                { value: "WORD", label: "单词", name: "kind_WORD" },
                { value: "PHRASE", label: "短语", name: "kind_PHRASE" },
                { value: "SENTENCE", label: "句子", name: "kind_SENTENCE" }
            ]
            selection: root.kind
            onSelected: value => {
                root.kind = value;
                root.kindWrites += 1;
            }
        }

        LexoSegmentedPicker {
            objectName: "lifetime"
            width: 201
            options: [
                { value: false, label: "长期有效", name: "lasting" },
                { value: true, label: "仅一次", name: "single" }
            ]
            selection: root.singleUse
            onSelected: value => {
                root.singleUse = value;
                root.singleUseWrites += 1;
            }
        }
    }
}
