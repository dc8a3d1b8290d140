pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.DesignSystem.Ambient

// The frame of a page pushed from the settings section: the ambient backdrop (the stored style,
// never engaged), a top bar with the way back and the page's title, and one scrolling column padded
// 20 on every side, at most 560 wide with its padding, centred. The page's blocks go inside, 24
// apart. Emits `backRequested` from the back button or Escape.
DrillInAmbientBackground {
    id: root

    required property string title
    property string ambientStyle: "rain"
    default property alias columnData: column.data
    readonly property alias flickable: flick

    signal backRequested

    style: root.ambientStyle
    Keys.onEscapePressed: root.backRequested()

    Item {
        id: bar

        objectName: "pageBar"
        width: root.width
        height: 52

        LexoPressable {
            id: back

            objectName: "pageBackButton"
            x: LexoSpacing.md
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 32
            implicitHeight: 32
            focusRadius: LexoRadius.sm
            Accessible.name: LexoTexts.text("common.back")
            onClicked: root.backRequested()

            Rectangle {
                width: 32
                height: 32
                radius: LexoRadius.sm
                color: back.hovered ? Qt.alpha(LexoColor.onSurface, LexoState.hoverOpacity) : "transparent"

                LexoSymbol {
                    anchors.centerIn: parent
                    symbol: "chevron.right"
                    size: 16
                    rotation: 180
                    color: LexoColor.onSurfaceVariant
                }
            }
        }

        LexoText {
            objectName: "pageTitle"
            anchors.left: back.right
            anchors.leftMargin: LexoSpacing.xs
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textStyle: LexoTextStyle.headline
            color: LexoColor.onSurface
        }
    }

    Flickable {
        id: flick

        objectName: "pageScroll"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * LexoSpacing.lg
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            objectName: "pageScrollBar"
            visible: flick.contentHeight > flick.height
            policy: ScrollBar.AlwaysOn
        }

        Column {
            id: column

            objectName: "pageColumn"
            readonly property real frameWidth: Math.min(560, flick.width)

            x: (flick.width - column.frameWidth) / 2 + LexoSpacing.lg
            y: LexoSpacing.lg
            width: column.frameWidth - 2 * LexoSpacing.lg
            spacing: LexoSpacing.xl
        }
    }

    // The soft edge where the column scrolls under the bar.
    Rectangle {
        anchors.top: bar.bottom
        width: root.width
        height: 12
        visible: flick.contentY > 0
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.alpha(LexoColor.background, 0.7) }
            GradientStop { position: 1; color: Qt.alpha(LexoColor.background, 0) }
        }
    }
}
