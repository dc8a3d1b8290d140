pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

// Invites the user to the phone edition: a QR code of the store page, a line on account sync, a
// button that copies the store link (it reads "已复制" for two seconds after each copy) and "完成".
LexoSheet {
    id: root

    readonly property real titleGap: 6

    required property ShellWindowController shell
    property bool didCopy: false

    padding: 0
    onClosed: {
        root.didCopy = false;
        copiedTimer.stop();
    }

    Timer {
        id: copiedTimer
        interval: 2000
        onTriggered: root.didCopy = false
    }

    LexoSheetContainer {
        sheetWidth: "regular"

        Column {
            id: body

            // The width inside the padding.
            readonly property real inner: body.width - body.leftPadding - body.rightPadding

            width: 440
            padding: LexoSpacing.xl
            spacing: LexoSpacing.md

            Column {
                width: body.inner
                spacing: root.titleGap
                LexoText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: LexoTexts.text("shell.usePhoneEdition")
                    textStyle: LexoTextStyle.headline
                    color: LexoColor.onSurface
                }
                LexoText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: LexoTexts.text("shell.phoneQRCodeHint")
                    textStyle: LexoTextStyle.body
                    color: LexoColor.onSurfaceVariant
                }
            }
            LexoQRCode {
                objectName: "phoneQRCode"
                anchors.horizontalCenter: parent.horizontalCenter
                content: root.shell.appStoreLink
                size: 180
            }
            LexoText {
                objectName: "phoneNote"
                width: body.inner
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: LexoTexts.text("shell.phoneSyncHint")
                textStyle: LexoTextStyle.caption
                color: LexoColor.mutedText
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: LexoSpacing.xxs
                spacing: LexoSpacing.xs
                LexoButton {
                    objectName: "phoneCopyButton"
                    size: "md"
                    variant: "ghost"
                    label: root.didCopy ? LexoTexts.text("shell.copied") : LexoTexts.text("common.copyLink")
                    systemImage: root.didCopy ? "checkmark" : "doc.on.doc"
                    onClicked: {
                        root.shell.copyToClipboard(root.shell.appStoreLink);
                        root.didCopy = true;
                        copiedTimer.restart();
                    }
                }
                LexoButton {
                    objectName: "phoneDoneButton"
                    size: "md"
                    variant: "tonal"
                    label: LexoTexts.text("common.done")
                    onClicked: root.close()
                }
            }
        }
    }
}
