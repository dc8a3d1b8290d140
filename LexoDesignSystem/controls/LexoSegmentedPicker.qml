pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A single choice as equal segments on a tinted track. `options` are { value, label, name }: `name`
// is the segment's objectName. The segment whose value equals `selection` is filled and its label
// set in the label style; the others are plain captions. Choosing a segment emits `selected(value)`,
// also for the one already selected; the caller stores it. Every segment is a pressable: Tab reaches
// it, Space, Return or Enter choose it as a click does, and the focus ring follows its corners.
// The caller sets the width; the segments share it evenly.
Rectangle {
    id: root

    // How far the segments stand inside the track.
    readonly property real inset: 2
    readonly property real trackHeight: 32

    required property var options
    property var selection

    signal selected(var value)

    height: root.trackHeight
    radius: LexoRadius.sm
    color: LexoColor.surfaceContainer

    Row {
        anchors.fill: parent
        anchors.margins: root.inset

        Repeater {
            model: root.options

            delegate: LexoPressable {
                id: segment

                required property var modelData
                readonly property bool isActive: root.selection === segment.modelData.value

                objectName: segment.modelData.name ?? ""
                width: (root.width - 2 * root.inset) / root.options.length
                height: root.height - 2 * root.inset
                focusRadius: LexoRadius.xs
                Accessible.name: segment.modelData.label
                Accessible.checkable: true
                Accessible.checked: segment.isActive
                onClicked: root.selected(segment.modelData.value)

                Rectangle {
                    objectName: "segmentFill"
                    anchors.fill: parent
                    radius: LexoRadius.xs
                    color: segment.isActive ? LexoColor.surface : "transparent"
                    border.width: segment.isActive ? LexoState.borderWidth : 0
                    border.color: LexoColor.outlineVariant
                }
                LexoText {
                    objectName: "segmentLabel"
                    anchors.centerIn: parent
                    text: segment.modelData.label
                    textStyle: segment.isActive ? LexoTextStyle.label : LexoTextStyle.caption
                    color: segment.isActive ? LexoColor.onSurface : LexoColor.onSurfaceVariant
                }
            }
        }
    }
}
