pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// The typing drill's status in the island: the focus timer as a button (a click starts a new round),
// and once a live speed is measured the words per minute and the accuracy. Its one-second timer is
// the focus timer's clock: the timer counts, and the drill's "recently typing" ends, only while this
// strip is on screen.
Row {
    id: root

    required property PracticeViewModel viewModel

    readonly property bool finished: root.viewModel.pomodoroFinished
    readonly property bool hasSpeed: root.viewModel.hasLiveWPM

    spacing: LexoSpacing.sm

    Timer {
        objectName: "practiceStatsTicker"
        interval: 1000
        repeat: true
        running: true
        onTriggered: root.viewModel.tick()
    }

    LexoPressable {
        id: timerButton

        objectName: "practiceFocusTimer"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: timerRow.implicitWidth + 2 * LexoSpacing.xxs
        implicitHeight: 28
        focusRadius: LexoRadius.sm
        Accessible.name: LexoTexts.text("practice.island.focusTimer") + " " + root.viewModel.focusTimerText
        toolTip: LexoTexts.text(root.finished ? "practice.island.focusDoneHelp" : "practice.island.focusHelp")
        onClicked: root.viewModel.resetFocusTimer()

        Row {
            id: timerRow

            x: LexoSpacing.xxs
            anchors.verticalCenter: parent.verticalCenter
            spacing: LexoSpacing.xxs

            LexoSymbol {
                objectName: "practiceFocusTimerSymbol"
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.finished ? "cup.and.saucer" : root.viewModel.isFocusTimerIdle ? "pause.circle" : "timer"
                size: 14
                color: root.finished ? LexoColor.primary : LexoColor.onSurfaceVariant
            }
            LexoText {
                objectName: "practiceFocusTimerText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.viewModel.focusTimerText
                textStyle: LexoTextStyle.label
                color: root.finished ? LexoColor.primary : LexoColor.onSurfaceVariant
            }
        }
    }

    LexoText {
        objectName: "practiceLiveSpeed"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.hasSpeed
        text: root.hasSpeed ? root.viewModel.liveWPM + " WPM" : ""
        textStyle: LexoTextStyle.label
        font.weight: Font.DemiBold
        color: LexoColor.primary
    }
    LexoText {
        objectName: "practiceAccuracy"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.hasSpeed
        text: Math.round(root.viewModel.liveAccuracy * 100) + "%"
        textStyle: LexoTextStyle.caption
        color: LexoColor.onSurfaceVariant
    }
}
