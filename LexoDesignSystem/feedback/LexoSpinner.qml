pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// The busy spinner every screen uses: eight dots in `palette.dark` going round, sized by the caller.
// The style's own spinner fades with an OpacityAnimator. An animator on an item that is never drawn
// (inside a closed sheet, or hidden in the same change that stops it) never finishes, and while it
// runs the window draws frame after frame, unseen. This one fades with a plain animation, only while
// it shows, and turns only while it is visible.
T.BusyIndicator {
    id: control

    readonly property real dotsInset: 6

    readonly property int dotCount: 8
    // The dot drawn darkest; the others fade behind it.
    property int lead

    implicitWidth: Math.max(control.implicitBackgroundWidth + control.leftInset + control.rightInset, control.implicitContentWidth + control.leftPadding + control.rightPadding)
    implicitHeight: Math.max(control.implicitBackgroundHeight + control.topInset + control.bottomInset, control.implicitContentHeight + control.topPadding + control.bottomPadding)
    padding: control.dotsInset

    NumberAnimation on lead {
        from: 0
        to: control.dotCount
        duration: 1000
        loops: Animation.Infinite
        running: control.running && control.visible
    }

    contentItem: Dots {}

    component Dots: Item {
        id: dots

        readonly property real side: Math.min(dots.width, dots.height)
        readonly property real dotSize: Math.max(2, dots.side / 5)

        implicitWidth: 48
        implicitHeight: 48
        opacity: control.running ? 1 : 0

        Behavior on opacity {
            enabled: control.visible

            NumberAnimation {
                duration: 250
            }
        }

        Repeater {
            model: control.dotCount

            Rectangle {
                required property int index

                readonly property real angle: 2 * Math.PI * index / control.dotCount
                readonly property int behind: (control.lead - index + control.dotCount) % control.dotCount

                x: (dots.width - dots.dotSize) / 2 + (dots.side - dots.dotSize) / 2 * Math.sin(angle)
                y: (dots.height - dots.dotSize) / 2 - (dots.side - dots.dotSize) / 2 * Math.cos(angle)
                width: dots.dotSize
                height: dots.dotSize
                radius: dots.dotSize / 2
                color: control.palette.dark
                opacity: 1 - 0.8 * behind / (control.dotCount - 1)
            }
        }
    }
}
