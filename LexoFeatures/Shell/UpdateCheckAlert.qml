pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

// The manual update check's answer: up to date, failed, or a newer version with the way to its
// download page (`downloadRequested`).
LexoAlert {
    id: root

    required property int result
    required property LexoUpdater updater
    readonly property bool newer: root.result === LexoUpdater.CheckResult.newer

    signal downloadRequested

    objectName: "updateAlert"
    shown: true
    message: root.newer ? LexoTexts.format("shell.updateAvailable", [root.updater ? root.updater.availableUpdateVersion : ""])
        : root.result === LexoUpdater.CheckResult.upToDate ? LexoTexts.text("shell.upToDate")
        : LexoTexts.text("shell.updateCheckFailed")
    actions: root.newer
        ? [{ text: LexoTexts.text("common.ok"), role: "cancel" }, { text: LexoTexts.text("shell.goToDownload"), role: "default", action: () => root.downloadRequested() }]
        : [{ text: LexoTexts.text("common.ok"), role: "default" }]
}
