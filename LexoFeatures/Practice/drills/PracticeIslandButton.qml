pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A round symbol button of the practice island in one of three tones: PrimaryAction (the group's
// main control, largest), Transport (stepping controls) and Utility (toggles and commands; the only
// tone that shows `active`, on a tinted disc). No hover effect and no disabled styling: only the
// press dims it. A disabled surrounding disables it too.
LexoPressable {
    id: root

    enum Tone { PrimaryAction, Transport, Utility }

    required property string symbol
    required property string help
    property int tone: PracticeIslandButton.Tone.Utility
    property bool active: false
    property bool disabled: false

    readonly property bool lit: root.tone === PracticeIslandButton.Tone.Utility && root.active
    readonly property real symbolSize: root.tone === PracticeIslandButton.Tone.PrimaryAction ? 18 : root.tone === PracticeIslandButton.Tone.Transport ? 13 : 12
    readonly property real hitSide: root.tone === PracticeIslandButton.Tone.PrimaryAction ? 32 : 28
    readonly property real faceSide: 26

    enabled: !root.disabled
    implicitWidth: root.hitSide
    implicitHeight: root.hitSide
    focusRadius: root.hitSide / 2
    Accessible.name: root.help
    Accessible.checkable: root.tone === PracticeIslandButton.Tone.Utility
    Accessible.checked: root.lit
    toolTip: root.help

    Rectangle {
        objectName: "islandButtonDisc"
        anchors.centerIn: parent
        width: root.faceSide
        height: root.faceSide
        radius: root.faceSide / 2
        visible: root.lit
        color: Qt.alpha(LexoColor.primary, 0.28)
    }
    LexoSymbol {
        objectName: "islandButtonSymbol"
        anchors.centerIn: parent
        symbol: root.symbol
        size: root.symbolSize
        color: root.lit ? LexoColor.primary
            : root.tone === PracticeIslandButton.Tone.PrimaryAction ? LexoColor.onSurface
            : root.tone === PracticeIslandButton.Tone.Transport ? LexoColor.onSurfaceVariant : LexoColor.outline
    }
}
