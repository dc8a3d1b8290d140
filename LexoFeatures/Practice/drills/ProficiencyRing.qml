import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// The small ring at the end of an item row: it fills clockwise from twelve o'clock as the item nears
// proficiency, shows an accent check once the item is proficient, and a muted check while the row is
// hovered (`showCheck`). `progress` is kept within 0 … 1; a change animates unless motion is reduced.
Item {
    id: root

    property real progress: 0
    property bool proficient: false
    property bool showCheck: false

    implicitWidth: 18
    implicitHeight: 18
    width: 18
    height: 18
    containmentMask: arc

    ProficiencyRingArc {
        id: arc

        objectName: "proficiencyRingArc"
        anchors.fill: parent
        progress: Math.max(0, Math.min(1, root.progress))

        Behavior on progress {
            enabled: LexoMotion.standard !== null
            NumberAnimation {
                duration: LexoMotion.standard ? LexoMotion.standard.durationMs : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: LexoMotion.standard ? LexoMotion.standard.bezierCurve : []
            }
        }
    }

    LexoSymbol {
        objectName: "proficiencyRingCheck"
        anchors.centerIn: parent
        // No picture while hidden: most rings show no check, and a hidden image still holds a node.
        symbol: root.proficient || root.showCheck ? "checkmark" : ""
        size: 10
        visible: root.proficient || root.showCheck
        color: root.proficient ? LexoColor.primary : LexoColor.onSurfaceVariant
        opacity: root.proficient ? 1 : 0.6
    }
}
