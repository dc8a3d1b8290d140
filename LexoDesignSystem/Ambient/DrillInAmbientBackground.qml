pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem.Ambient

// A page with the ambient background behind it (settings and account sub-pages): the stored style,
// never engaged, no responder. The page's items go inside.
Item {
    id: root

    property string style: "rain"
    default property alias content: page.data
    readonly property alias background: background

    AmbientBackgroundView {
        id: background
        objectName: "drillInBackground"
        anchors.fill: parent
        style: root.style
    }

    Item {
        id: page
        anchors.fill: parent
    }
}
