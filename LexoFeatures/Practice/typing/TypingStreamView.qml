pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// The typing stream as a column of lines that scrolls by itself: once it has scrolled, the line
// being typed stays at 42 % of the height (a step of up to two rows glides, anything further or
// under reduced motion jumps). Lines of other chunks are dimmed, and blurred by their distance,
// hovering a line lights its whole chunk, a click on another line asks to jump there. Only the
// rows on screen and two either side are built, through a window over the lines. The column fades
// out at its edges where effects run (the rows crossing an edge, each through its own layer); on
// the software scene graph rows are only dimmed. Reports how many characters fit on a line
// (`lineWidth`) when it appears and whenever that changes. While `holdsLineHigh` (something lies
// over the view below the line being typed), that line stands just under the top fade from the
// first line on, its characters ending at `heldLineBottom`.
Item {
    id: root

    property PracticeViewModel practice: null
    property real hInset: 32
    property bool reduceMotion: LexoMotion.reduceMotion
    // Increased contrast keeps the dimming and drops the blur.
    property bool increaseContrast: false
    property real charWidth: TypingMetrics.charWidth
    readonly property real rowHeight: TypingMetrics.rowHeight
    property bool holdsLineHigh: false
    readonly property real heldLineBottom: geometry.highHold + root.rowHeight - TypingMetrics.rowGap
    readonly property bool effectsRun: GraphicsInfo.api !== GraphicsInfo.Software && GraphicsInfo.api !== GraphicsInfo.Unknown
    readonly property bool blurs: root.effectsRun && !root.increaseContrast
    // The height over which the view fades out at its foot (at its head: `geometry.topFade`).
    readonly property real bottomFade: 64
    // The line under the pointer; -1 when none is.
    readonly property int hoveredLine: hover.hovered ? root.lineAt(hover.point.position.y) : -1
    readonly property int hoveredChunk: root.hoveredLine >= 0 && root.hoveredLine < lines.count ? lines.chunkOfLine(root.hoveredLine) : -1
    property real renderedOffset: 0
    property bool appeared: false
    readonly property alias lineCount: lines.count
    readonly property alias layout: geometry
    property int lastReported: -1
    property real lastTarget: 0

    signal lineWidth(int characters)
    signal jumpToLine(int line)

    // The line at a height in the view; -1 where there is none.
    function lineAt(y: real): int {
        const line = Math.floor((y + geometry.shownOffset) / root.rowHeight);
        return line >= 0 && line < lines.count ? line : -1;
    }

    function appear() {
        if (root.appeared || root.width <= 0 || root.height <= 0)
            return;
        root.lastTarget = geometry.targetOffset;
        root.renderedOffset = geometry.targetOffset;
        root.appeared = true;
        root.report();
    }

    function report() {
        if (geometry.reported === root.lastReported)
            return;
        root.lastReported = geometry.reported;
        root.lineWidth(geometry.reported);
    }

    // The current line moved: glide a step of up to two rows, jump anything further.
    function follow() {
        const next = geometry.targetOffset;
        const old = root.lastTarget;
        if (next === old)
            return;
        root.lastTarget = next;
        scroll.stop();
        if (!root.reduceMotion && Math.abs(next - old) <= 2 * root.rowHeight) {
            scroll.from = root.renderedOffset;
            scroll.to = next;
            scroll.start();
        } else {
            root.renderedOffset = next;
        }
    }

    clip: true
    Component.onCompleted: root.appear()
    onWidthChanged: root.appear()
    onHeightChanged: root.appear()

    TypingLinesModel {
        id: lines

        practice: root.practice
    }

    TypingStreamGeometry {
        id: geometry

        width: root.width
        height: root.height
        hInset: root.hInset
        charWidth: root.charWidth
        rowHeight: root.rowHeight
        lineCount: lines.count
        currentLine: lines.currentLine
        holdsLineHigh: root.holdsLineHigh
        renderedOffset: root.appeared ? root.renderedOffset : null

        onChanged: {
            shown.show(geometry.firstVisible, geometry.lastVisible);
            if (!root.appeared)
                return;
            root.report();
            root.follow();
        }
    }

    NumberAnimation {
        id: scroll

        objectName: "streamGlide"
        target: root
        property: "renderedOffset"
        duration: 500
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.45, 0.15, 0.55, 0.85, 1, 1]
    }

    // Lines hovered and clicked are found from the pointer's height, by one handler each for the
    // whole view: the rows themselves take no pointer input.
    HoverHandler {
        id: hover
    }

    TapHandler {
        onTapped: eventPoint => {
            const line = root.lineAt(eventPoint.position.y);
            if (line >= 0 && line !== lines.currentLine)
                root.jumpToLine(line);
        }
    }

    // The rows on screen and two either side, each placed at its line.
    TypingLinesWindow {
        id: shown

        lines: lines
    }

    Item {
        id: viewport

        objectName: "typingStreamViewport"
        anchors.fill: parent

        Item {
            id: column

            y: -geometry.shownOffset
            width: viewport.width
            height: lines.count * root.rowHeight

            Repeater {
                // Only builds: its delegates lie in its parent, so the repeater itself stays out of
                // the scene graph, which the renderer walks on every frame.
                visible: false

                model: shown

                delegate: Item {
                    id: rowItem

                    required property int lineIndex
                    required property int chunk

                    readonly property var style: geometry.rowStyle(rowItem.chunk, lines.currentChunk, root.hoveredChunk, root.blurs)
                    property real blurRadius: rowItem.style.blurRadius
                    // Where the row lies in the view, and whether it crosses a faded edge.
                    readonly property real viewTop: rowItem.y - geometry.shownOffset
                    readonly property bool faded: root.effectsRun && rowItem.viewTop < viewport.height && rowItem.viewTop + rowItem.height > 0 && (rowItem.viewTop < geometry.topFade || rowItem.viewTop + rowItem.height > viewport.height - root.bottomFade)

                    objectName: "typingRow:" + rowItem.lineIndex
                    y: rowItem.lineIndex * root.rowHeight
                    width: column.width
                    height: root.rowHeight
                    opacity: rowItem.style.opacity
                    layer.enabled: root.effectsRun && (rowItem.blurRadius > 0 || rowItem.faded)
                    layer.effect: rowItem.blurRadius > 0 ? rowBlur : rowFade

                    Component {
                        id: rowBlur

                        ShaderEffect {
                            readonly property real deviation: rowItem.blurRadius
                            readonly property size pixel: Qt.size(1 / Math.max(rowItem.width, 1), 1 / Math.max(rowItem.height, 1))

                            objectName: "typingRowBlur"
                            fragmentShader: "shaders/typingRowBlur.frag.qsb"
                            // The blurred row is kept as a texture: a keystroke elsewhere redraws
                            // it without running the blur again, a scroll only fades it anew.
                            layer.enabled: true
                            layer.effect: rowItem.faded ? rowFade : null
                        }
                    }

                    // Only the rows at the edges fade, each by itself: a keystroke redraws its own
                    // row, never the whole view through one more pass.
                    Component {
                        id: rowFade

                        ShaderEffect {
                            readonly property real rowTop: rowItem.viewTop
                            readonly property real rowHeight: rowItem.height
                            readonly property real viewHeight: viewport.height
                            readonly property real fadeTop: geometry.topFade
                            readonly property real fadeBottom: root.bottomFade

                            objectName: "typingStreamEdgeFade"
                            fragmentShader: "shaders/typingStreamFade.frag.qsb"
                        }
                    }

                    Behavior on opacity {
                        enabled: !root.reduceMotion
                        NumberAnimation {
                            duration: 120
                            easing.type: Easing.OutQuad
                        }
                    }
                    Behavior on blurRadius {
                        enabled: !root.reduceMotion
                        NumberAnimation {
                            duration: 120
                            easing.type: Easing.OutQuad
                        }
                    }

                    TypingLineView {
                        objectName: "typingLine:" + rowItem.lineIndex
                        x: (rowItem.width - geometry.boxWidth) / 2
                        lines: shown.lines
                        lineIndex: rowItem.lineIndex
                        charWidth: root.charWidth
                    }
                }
            }
        }
    }
}
