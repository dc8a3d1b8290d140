pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Settings

// The recorder of one desktop-wide shortcut. A click (or Space, Return) on the field starts
// recording: the next combination with Ctrl, Alt or Super becomes the shortcut, Escape keeps the old
// one and Backspace clears it; a refusal says why under the field. Where the desktop cannot report
// keys, the recorder shows the command to bind in the desktop's settings instead, with a copy
// button and, where the desktop is known, a button to those settings. Where the desktop owns the
// shortcut, it shows the keys the desktop gave, or that it has given none yet and where to set them.
Column {
    id: root

    required property HotKeyRegistering registrar
    required property string name

    spacing: LexoSpacing.xs

    HotKeyRecorderState {
        id: recorder

        registrar: root.registrar
        name: root.name

        onDisplayChanged: {
            if (!recorder.recording && catcher.activeFocus)
                field.forceActiveFocus();
        }
    }

    LexoPressable {
        id: field

        objectName: "hotKeyRecorderField"
        visible: !recorder.commandLine
        enabled: !recorder.desktopManaged
        width: Math.max(160, fieldLabel.implicitWidth + 2 * LexoSpacing.md)
        height: 36
        focusRadius: LexoRadius.md
        Accessible.name: fieldLabel.text

        onClicked: {
            recorder.startRecording();
            if (recorder.recording)
                catcher.forceActiveFocus();
        }

        Rectangle {
            width: field.width
            height: field.height
            radius: LexoRadius.md
            color: recorder.recording ? LexoColor.accentContainer : LexoColor.surfaceContainerLowest
            border.width: recorder.recording ? 2 : 1
            border.color: recorder.recording ? LexoColor.primary : recorder.hint !== "" ? LexoColor.danger : LexoColor.outlineVariant

            LexoText {
                id: fieldLabel

                objectName: "hotKeyRecorderLabel"
                anchors.centerIn: parent
                textStyle: LexoTextStyle.bodyStrong
                color: recorder.recording ? LexoColor.primary : recorder.shortcutText === "" ? LexoColor.mutedText : LexoColor.onSurface
                text: recorder.recording ? LexoTexts.text("hotKey.recording") : recorder.shortcutText !== "" ? recorder.shortcutText : LexoTexts.text("hotKey.none")
            }
        }
    }

    // Takes every key while recording; losing the focus ends the recording as Escape does.
    Item {
        id: catcher

        objectName: "hotKeyRecorderCatcher"
        width: 1
        height: 1
        activeFocusOnTab: false

        Keys.onPressed: event => {
            if (event.isAutoRepeat) {
                event.accepted = true;
                return;
            }
            event.accepted = recorder.keyPressed(event.key, event.modifiers);
        }
        onActiveFocusChanged: {
            if (!catcher.activeFocus)
                recorder.cancelRecording();
        }
    }

    LexoText {
        objectName: "hotKeyRecorderHint"
        visible: text !== ""
        width: Math.max(field.width, 280)
        wrapMode: Text.Wrap
        textStyle: LexoTextStyle.caption
        color: recorder.hint !== "" ? LexoColor.danger : LexoColor.mutedText
        text: recorder.hint !== "" ? recorder.hint : recorder.recording ? LexoTexts.text("hotKey.recordHelp") : ""
    }

    Column {
        objectName: "hotKeyRecorderDesktopManaged"
        visible: recorder.desktopManaged
        spacing: LexoSpacing.sm

        LexoText {
            objectName: "hotKeyRecorderDesktopManagedHint"
            width: 360
            wrapMode: Text.Wrap
            textStyle: LexoTextStyle.caption
            color: LexoColor.mutedText
            text: LexoTexts.text(recorder.awaitingKeys ? "hotKey.desktopNoKeys" : "hotKey.desktopManaged")
        }

        LexoButton {
            objectName: "hotKeyRecorderDesktopSettings"
            visible: recorder.canOpenShortcutSettings
            label: LexoTexts.text("hotKey.openSettings")
            variant: "tonal"
            size: "sm"
            onClicked: recorder.openShortcutSettings()
        }
    }

    Column {
        objectName: "hotKeyRecorderCommandLine"
        visible: recorder.commandLine
        spacing: LexoSpacing.sm
        width: 360

        LexoText {
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: LexoTextStyle.caption
            color: LexoColor.mutedText
            text: LexoTexts.text("hotKey.commandLineHint")
        }

        Rectangle {
            width: parent.width
            height: commandWords.implicitHeight + 2 * LexoSpacing.sm
            radius: LexoRadius.sm
            color: LexoColor.surfaceContainerLow
            border.width: 1
            border.color: LexoColor.outlineVariant

            FontMetrics {
                id: commandFont

                font.family: "DejaVu Sans Mono"
                font.pixelSize: LexoTextStyle.body.size
            }

            // The command word by word: a line breaks only at a space, so that an option stays whole;
            // a word wider than the box (a long path of the executable) breaks where it must.
            Flow {
                id: commandWords

                readonly property string text: recorder.command

                objectName: "hotKeyRecorderCommand"
                anchors.verticalCenter: parent.verticalCenter
                x: LexoSpacing.sm
                width: parent.width - 2 * LexoSpacing.sm
                spacing: commandFont.advanceWidth(" ")

                Repeater {
                    model: commandWords.text.split(" ")

                    delegate: TextEdit {
                        required property string modelData

                        objectName: "hotKeyRecorderCommandWord"
                        width: Math.min(implicitWidth, commandWords.width)
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        textFormat: TextEdit.PlainText
                        font: commandFont.font
                        color: LexoColor.onSurface
                        selectionColor: LexoColor.primaryContainer
                        selectedTextColor: LexoColor.onPrimaryContainer
                        text: modelData
                    }
                }
            }
        }

        Row {
            spacing: LexoSpacing.sm

            LexoButton {
                id: copyButton

                property bool copied: false

                objectName: "hotKeyRecorderCopy"
                label: copyButton.copied ? LexoTexts.text("hotKey.copied") : LexoTexts.text("hotKey.copy")
                variant: "secondary"
                size: "sm"
                onClicked: {
                    recorder.copyCommand();
                    copyButton.copied = true;
                    copiedTimer.restart();
                }

                // "已复制" for two seconds after each copy.
                Timer {
                    id: copiedTimer

                    interval: 2000
                    onTriggered: copyButton.copied = false
                }
            }

            LexoButton {
                objectName: "hotKeyRecorderOpenSettings"
                visible: recorder.canOpenShortcutSettings
                label: LexoTexts.text("hotKey.openSettings")
                variant: "tonal"
                size: "sm"
                onClicked: recorder.openShortcutSettings()
            }
        }
    }
}
