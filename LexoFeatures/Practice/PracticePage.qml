import QtQuick
import Lexo.Features.Practice

// The practice section's page: the practice screen over the host the section's entry built, which
// shows the router's drill and stops the listening drill when the user leaves it.
PracticeView {
    objectName: "page.practice.drills"
    focus: true
}
