pragma ComponentBehavior: Bound
import QtQuick
import Lexo.Features.Practice
import Lexo.Features.Shell

// The practice section's page: the three drills in the mode the router keeps. Leaving the listening
// drill for another one stops its playback and sleep timer.
PracticeView {
    id: page

    required property AppRouter router
    // The drill shown before the router's last change.
    property int lastMode

    objectName: "page.practice.drills"
    focus: true
    mode: page.router.practiceMode
    Component.onCompleted: page.lastMode = page.router.practiceMode

    Connections {
        target: page.router
        function onPracticeModeChanged() {
            if (page.lastMode === AppRouter.Drill.listening && page.router.practiceMode !== AppRouter.Drill.listening)
                page.listeningVM.stop();
            page.lastMode = page.router.practiceMode;
        }
    }
}
