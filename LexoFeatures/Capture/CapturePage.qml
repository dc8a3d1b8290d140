pragma ComponentBehavior: Bound
import QtQuick
import Lexo.Features.Capture
import Lexo.Features.WordDetail

// The translate section's page: the capture screen over the main window's capture view, the tag
// sheet of its cards over the tag systems.
Item {
    id: page

    objectName: "page.capture"

    required property CaptureView view
    required property TagSystemsSheets tagSheets
    // What the screen's input dock keeps free at the page's foot.
    readonly property real bottomInset: screen.bottomInset

    CaptureScreen {
        id: screen

        objectName: "captureScreen"
        anchors.fill: parent
        view: page.view
        tagSystemsSheet: tagSheet
    }
    Component {
        id: tagSheet

        TagSystemsSheetHost {
            sheets: page.tagSheets
        }
    }
}
