pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem

// The product's on/off switch, without a label: a capsule track in the primary colour while on, a
// round knob over it, the keyboard focus ring around it. `compact` is the smaller switch of long
// lists (the layout editor, the tag-systems sheet). Every part is drawn at its own size: a scaled
// rounded rectangle comes out notched on the software scene graph.
Switch {
    id: root

    property bool compact: false
    readonly property real knobSize: root.compact ? 22 : 28
    readonly property real trackWidth: 2 * root.knobSize
    readonly property real trackHeight: root.compact ? 12 : 16

    padding: 0
    spacing: 0
    text: ""
    display: AbstractButton.IconOnly

    indicator: Item {
        objectName: "switchIndicator"
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        implicitWidth: root.trackWidth
        implicitHeight: root.knobSize

        Rectangle {
            objectName: "switchTrack"
            y: (parent.height - height) / 2
            width: root.trackWidth
            height: root.trackHeight
            radius: height / 2
            color: root.checked ? LexoColor.primary : LexoColor.surfaceContainerHighest
        }

        Rectangle {
            objectName: "switchKnob"
            x: Math.max(0, Math.min(parent.width - width, root.visualPosition * parent.width - width / 2))
            width: root.knobSize
            height: root.knobSize
            radius: width / 2
            color: root.down ? LexoColor.surfaceContainerHigh : LexoColor.surfaceContainerLowest
            border.width: 1
            border.color: LexoColor.outlineVariant
        }
    }

    contentItem: Item {
        implicitWidth: root.indicator.implicitWidth
        implicitHeight: root.indicator.implicitHeight
    }

    LexoFocusRing {
        visible: root.visualFocus
        cornerRadius: root.height / 2
    }
}
