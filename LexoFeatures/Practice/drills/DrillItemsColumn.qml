import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// A drill's item list column at its screen's trailing edge: `panelWidth` wide, 12 above, below and
// after it; the column's own width counts the trailing 12 too. It slides in from the trailing edge
// with a fade as it shows and slides back out as it hides (once the screen has appeared, and not under
// reduced motion); the drill's panel goes inside and fills the slot. `slot` is the part the panel
// shows in (for naming), as wide as the panel once the column is out.
FocusScope {
    id: root

    property bool shown: false
    property bool hasAppeared: false
    readonly property real panelWidth: 296
    readonly property alias slot: slot
    default property alias content: panel.data

    width: root.shown ? root.panelWidth + LexoSpacing.sm : 0
    visible: root.shown || slide.running

    Behavior on width {
        enabled: root.hasAppeared && LexoMotion.standard !== null
        PracticeStandardAnimation {
            id: slide
        }
    }

    Item {
        id: slot

        y: LexoSpacing.sm
        width: Math.max(0, root.width - LexoSpacing.sm)
        height: Math.max(0, root.height - 2 * LexoSpacing.sm)
        clip: true

        // The panel keeps its width while the slot narrows: it moves out with the column's leading edge.
        Item {
            id: panel

            width: root.panelWidth
            height: parent.height
            opacity: root.shown ? 1 : 0

            Behavior on opacity {
                enabled: root.hasAppeared && LexoMotion.standard !== null
                PracticeStandardAnimation {}
            }
        }
    }
}
