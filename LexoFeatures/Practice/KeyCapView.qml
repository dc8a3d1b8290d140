pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// One key of the on-screen keyboard, `cap.widthUnits` × `unit` by `unit` points: its body (cap mode)
// or, for the arrow cluster, only its printed symbols (`legendOnly`); every other key's legend is
// painted by its row's `KeyLegendLayer`, and the shadows under the bodies are the keyboard's
// (`KeyCapShadowLayer`). The next key is solid accent, the Shift key to hold is tinted with the
// accent, typing keys with their finger's colour.
Item {
    id: root

    // A key of `KeyCapFormat.rows`.
    required property var cap
    required property real unit
    property bool isNext: false
    property bool isShiftHint: false
    property bool legendOnly: false

    readonly property string face: root.cap.face

    objectName: (root.legendOnly ? "keyLegend:" : "keyCap:") + root.cap.id
    width: format.frameWidth
    height: root.unit

    KeyCapFormat {
        id: format

        keyID: root.cap.id
        unit: root.unit
        isNext: root.isNext
        isShiftHint: root.isShiftHint
    }

    // The body: solid accent when next, glass otherwise.
    Repeater {
        // Only builds: its delegates lie in its parent, so the repeater itself stays out of the
        // scene graph, which the renderer walks on every frame.
        visible: false

        model: !root.legendOnly && root.face !== "arrows" ? 1 : 0

        delegate: Item {
            objectName: "keyBody:" + root.cap.id
            x: format.bodyInset
            y: format.bodyInset
            width: root.width - 2 * format.bodyInset
            height: root.height - 2 * format.bodyInset

            Rectangle {
                anchors.fill: parent
                visible: format.solid
                radius: format.cornerRadius
                color: LexoColor.primary
            }

            LexoGlass {
                objectName: "keyGlass:" + root.cap.id
                anchors.fill: parent
                visible: !format.solid
                radius: format.cornerRadius
                role: "keycap"
                tint: format.tint
            }
        }
    }

    // The arrow cluster: three one-unit columns of half-height keys, never marked.
    Repeater {
        visible: false

        model: root.face === "arrows" ? 1 : 0

        delegate: Row {
            anchors.verticalCenter: root.verticalCenter

            Repeater {
                visible: false

                model: [["", "arrowtriangle.left.fill"], ["arrowtriangle.up.fill", "arrowtriangle.down.fill"], ["", "arrowtriangle.right.fill"]]

                delegate: Column {
                    id: arrowColumn

                    required property var modelData

                    Repeater {
                        visible: false

                        model: arrowColumn.modelData

                        delegate: Item {
                            id: arrowKey

                            required property string modelData

                            objectName: "arrowKey:" + arrowKey.modelData
                            width: root.unit
                            height: root.unit / 2

                            Item {
                                anchors.fill: parent
                                anchors.margins: format.bodyInset
                                visible: arrowKey.modelData.length > 0

                                LexoGlass {
                                    anchors.fill: parent
                                    visible: !root.legendOnly
                                    radius: format.arrowCornerRadius
                                    role: "keycap"
                                }

                                LexoSymbol {
                                    anchors.centerIn: parent
                                    visible: root.legendOnly
                                    symbol: arrowKey.modelData
                                    size: format.arrowSymbolSize
                                    color: LexoColor.onSurfaceVariant
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
