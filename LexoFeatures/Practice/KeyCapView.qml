pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// One key of the on-screen keyboard, `cap.widthUnits` × `unit` by `unit` points: its body (cap mode)
// or only its printed legend (`legendOnly`). The shadows under the bodies are the keyboard's
// (`KeyCapShadowLayer`). The next key is solid accent with a white legend, the
// Shift key to hold is tinted with the accent, typing keys with their finger's colour.
Item {
    id: root

    // A key of `KeyCapFormat.rows`.
    required property var cap
    required property real unit
    property bool isNext: false
    property bool isShiftHint: false
    property bool legendOnly: false

    readonly property string face: root.cap.face
    readonly property bool oneLine: root.face === "letter" || root.face === "symbol" || root.face === "modifier" || root.face === "function"
    // Secondary legends and glyphs; the letters and the unshifted English legends read as primary.
    readonly property color secondaryColor: root.isNext ? LexoColor.onPrimary : LexoColor.onSurfaceVariant
    readonly property color primaryColor: root.isNext ? LexoColor.onPrimary : LexoColor.onSurface
    readonly property int markedWeight: root.isNext ? Font.DemiBold : Font.Normal
    readonly property int horizontalAlignment: root.cap.alignment === "leading" ? Text.AlignLeft : root.cap.alignment === "trailing" ? Text.AlignRight : Text.AlignHCenter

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

    // One line of text that shrinks to half its size at most to fit its width.
    component FitText: Text {
        property real size: 10

        textFormat: Text.PlainText
        maximumLineCount: 1
        font.pixelSize: Math.max(1, Math.round(size))
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.max(1, Math.round(size / 2))
        verticalAlignment: Text.AlignVCenter
    }

    // The body: solid accent when next, glass otherwise.
    Repeater {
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

    // The legend area: inside the body, inset further from the side the legend keeps to.
    Item {
        id: area

        x: format.bodyInset + format.legendInset
        y: format.bodyInset
        width: root.width - 2 * x
        height: root.height - 2 * format.bodyInset
        visible: root.legendOnly

        FitText {
            objectName: root.legendOnly ? "keyText:" + root.cap.id : ""
            anchors.fill: parent
            visible: root.oneLine
            text: root.oneLine ? root.cap.text : ""
            horizontalAlignment: root.horizontalAlignment
            size: root.face === "letter" ? format.letterSize : root.face === "symbol" ? format.symbolSize : format.keyNameSize
            font.weight: root.face === "letter" || root.face === "symbol" ? root.markedWeight : Font.Normal
            color: root.face === "letter" ? root.primaryColor : root.secondaryColor
        }

        Repeater {
            model: root.legendOnly && root.face === "legend" ? 1 : 0

            delegate: KeyLegendFace {
                anchors.fill: area
                legend: root.cap.legend
                arrangement: root.cap.arrangement
                lineHeight: format.legendLineHeight
                textSize: format.legendSize
                slotSpacing: format.legendSlotSpacing
                pairSpacing: format.legendPairSpacing
                minGap: format.legendMinGap
                primaryColor: root.primaryColor
                secondaryColor: root.secondaryColor
                baseWeight: root.markedWeight
                objectName: "keyLegendFace:" + root.cap.id
            }
        }

        // Caps Lock as the Chinese/English switch: a dot over "中/英" at the bottom-leading corner.
        Repeater {
            model: root.legendOnly && root.face === "capsCN" ? 1 : 0

            delegate: Column {
                anchors.left: area.left
                anchors.right: area.right
                anchors.bottom: area.bottom
                anchors.bottomMargin: format.capsLift
                spacing: format.capsSpacing

                Rectangle {
                    x: format.capsDotInset
                    width: format.capsDotSize
                    height: format.capsDotSize
                    radius: format.capsDotSize / 2
                    color: root.secondaryColor
                    opacity: 0.55
                }

                FitText {
                    objectName: "keyCapsText"
                    width: parent.width
                    text: LexoTexts.text("practice.keyboard.imeLegend")
                    size: format.capsTextSize
                    color: root.secondaryColor
                }
            }
        }
    }

    // The arrow cluster: three one-unit columns of half-height keys, never marked.
    Repeater {
        model: root.face === "arrows" ? 1 : 0

        delegate: Row {
            anchors.verticalCenter: root.verticalCenter

            Repeater {
                model: [["", "arrowtriangle.left.fill"], ["arrowtriangle.up.fill", "arrowtriangle.down.fill"], ["", "arrowtriangle.right.fill"]]

                delegate: Column {
                    id: arrowColumn

                    required property var modelData

                    Repeater {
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
