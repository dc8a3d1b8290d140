pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// One row of the listening word list: the "已掌握" caption, the divider under the mastered words, or
// a word with its state button. An active word's label jumps to it; a mastered word's label and
// either state button mark or restore it. Only the playing, active word is highlighted.
Item {
    id: root

    required property ListeningViewModel viewModel
    required property int kind
    required property string wordId
    required property string content
    required property bool mastered
    required property bool current

    implicitHeight: root.kind === MasteredSectionListModel.Kind.header ? caption.implicitHeight + 2 * LexoSpacing.xs
        : root.kind === MasteredSectionListModel.Kind.divider ? 1 + 2 * LexoSpacing.xxs
        : wordLabel.implicitHeight + 2 * LexoSpacing.xs
    height: implicitHeight

    LexoText {
        id: caption

        objectName: "listeningMasteredHeader"
        visible: root.kind === MasteredSectionListModel.Kind.header
        x: LexoSpacing.sm
        y: LexoSpacing.xs
        text: LexoTexts.text("practice.list.mastered")
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }

    Rectangle {
        objectName: "listeningMasteredDivider"
        visible: root.kind === MasteredSectionListModel.Kind.divider
        x: LexoSpacing.sm
        y: LexoSpacing.xxs
        width: root.width - 2 * LexoSpacing.sm
        height: 1
        color: LexoColor.divider
    }

    Item {
        objectName: "listeningRow"
        visible: root.kind === MasteredSectionListModel.Kind.item
        x: LexoSpacing.xs
        width: root.width - 2 * LexoSpacing.xs
        height: root.height

        Rectangle {
            objectName: "listeningRowHighlight"
            anchors.fill: parent
            radius: height / 2
            visible: root.current && !root.mastered
            color: Qt.alpha(LexoColor.primary, 0.16)
        }

        LexoPressable {
            id: wordButton

            objectName: "listeningRowWord"
            x: LexoSpacing.sm
            width: parent.width - 2 * LexoSpacing.sm - LexoSpacing.xs - stateButton.width
            height: parent.height
            focusRadius: LexoRadius.sm
            Accessible.name: root.content
            onClicked: {
                if (root.mastered)
                    root.viewModel.toggleMastered(root.wordId);
                else
                    root.viewModel.jump(root.wordId);
            }

            LexoText {
                id: wordLabel

                anchors.verticalCenter: parent.verticalCenter
                width: wordButton.width
                text: root.content
                textStyle: LexoTextStyle.label
                elide: Text.ElideRight
                maximumLineCount: 1
                font.strikeout: root.mastered
                color: root.mastered ? Qt.alpha(LexoColor.onSurfaceVariant, 0.5)
                    : root.current ? LexoColor.primary : LexoColor.onSurface
            }
        }

        LexoPressable {
            id: stateButton

            objectName: "listeningRowState"
            anchors.right: parent.right
            anchors.rightMargin: LexoSpacing.sm
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            focusRadius: 10
            Accessible.name: LexoTexts.text(root.mastered ? "practice.listening.restoreName" : "practice.listening.markName")
            toolTip: LexoTexts.text(root.mastered ? "practice.listening.restoreHelp" : "practice.listening.markHelp")
            onClicked: root.viewModel.toggleMastered(root.wordId)

            LexoSymbol {
                anchors.centerIn: parent
                symbol: root.mastered ? "arrow.counterclockwise" : "checkmark"
                size: 16
                color: root.mastered ? LexoColor.primary : Qt.alpha(LexoColor.onSurfaceVariant, 0.4)
            }
        }
    }
}
