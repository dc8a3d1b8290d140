pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice.Keyboard

// The arrow cluster's printed symbols, over its four half-height keys (`KeyCapBodyLayer` paints
// their bodies): three one-unit columns, ← in the lower half of the first, ↑ over ↓ in the second,
// → in the lower half of the third. The cluster is never a target and never lit.
Item {
    id: root

    // The arrow cluster's key of `KeyCapFormat.rows`.
    required property var cap
    required property real unit

    objectName: "keyLegend:" + root.cap.id
    width: format.frameWidth
    height: root.unit

    KeyCapFormat {
        id: format

        keyID: root.cap.id
        unit: root.unit
    }

    Repeater {
        // Only builds: its delegates lie in its parent, so the repeater itself stays out of the
        // scene graph, which the renderer walks on every frame.
        visible: false

        // Each symbol: its column and whether it takes the lower half.
        model: [{ symbol: "arrowtriangle.left.fill", column: 0, lower: true }, { symbol: "arrowtriangle.up.fill", column: 1, lower: false }, { symbol: "arrowtriangle.down.fill", column: 1, lower: true }, { symbol: "arrowtriangle.right.fill", column: 2, lower: true }]

        delegate: LexoSymbol {
            id: arrow

            required property var modelData

            // Centred on the body inside its slot, on whole points as a centring anchor puts it.
            x: arrow.modelData.column * root.unit + format.bodyInset + Math.round((root.unit - 2 * format.bodyInset - arrow.width) / 2)
            y: (arrow.modelData.lower ? root.unit / 2 : 0) + format.bodyInset + Math.round((root.unit / 2 - 2 * format.bodyInset - arrow.height) / 2)
            symbol: arrow.modelData.symbol
            // Whole points, so the icon is drawn at its own pixels, never resampled: the keyboard may
            // lie at a fraction of a pixel.
            size: Math.round(format.arrowSymbolSize)
            smooth: false
            color: LexoColor.onSurfaceVariant
        }
    }
}
