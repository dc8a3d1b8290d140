pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Lexo.DesignSystem
import Lexo.Features.Accounts

// The nickname row of an account page ("昵称", a field at most 260 wide; Return commits, nothing
// else does) and, while the last push failed, the sync note under it. 6 apart, 8 above and below.
Item {
    id: root

    readonly property real rowGap: 6
    readonly property real noteIconGap: 6
    readonly property real noteIconSize: 13

    required property AccountPageState pageState

    width: parent ? parent.width : implicitWidth
    implicitHeight: rows.implicitHeight + 2 * LexoSpacing.xs
    height: root.implicitHeight

    Column {
        id: rows

        y: LexoSpacing.xs
        width: root.width
        spacing: root.rowGap

        RowLayout {
            width: rows.width
            spacing: LexoSpacing.md

            LexoText {
                text: LexoTexts.text("accounts.nickname")
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurface
                Layout.alignment: Qt.AlignVCenter
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }
            LexoTextField {
                id: field

                objectName: "nicknameField"
                Layout.preferredWidth: 260
                Layout.maximumWidth: 260
                Layout.minimumWidth: 120
                placeholderText: root.pageState.nicknamePlaceholder
                text: root.pageState.nicknameDraft
                onTextEdited: root.pageState.nicknameDraft = field.text
                onAccepted: root.pageState.commitNickname()
            }
        }

        Row {
            objectName: "syncNote"
            visible: root.pageState.syncFailed
            spacing: root.noteIconGap

            LexoSymbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "exclamationmark.triangle"
                size: root.noteIconSize
                color: LexoColor.warning
            }
            LexoText {
                objectName: "syncNoteText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, rows.width - root.noteIconSize - root.noteIconGap)
                wrapMode: Text.Wrap
                text: LexoTexts.text("accounts.nicknameNotSynced")
                textStyle: LexoTextStyle.caption
                color: LexoColor.onSurfaceVariant
            }
        }
    }
}
