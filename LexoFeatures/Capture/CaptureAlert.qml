pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lexo.DesignSystem
import Lexo.Features.Capture

// A modal alert of the capture screen: a title, a message and its buttons, the last one the
// cancel button that Escape also presses. Any button closes it through `buttonPressed(index)`; the
// presenter clears the state that showed it.
LexoSheet {
    id: root

    property string title
    property string message
    // The button labels, left to right; the last one cancels.
    property var buttons: []

    signal buttonPressed(int index)

    closePolicy: Popup.NoAutoClose

    FocusScope {
        id: body

        implicitWidth: 320
        implicitHeight: column.implicitHeight
        focus: true
        Keys.onEscapePressed: root.buttonPressed(root.buttons.length - 1)

        ColumnLayout {
            id: column

            width: body.width
            spacing: LexoSpacing.sm

            LexoText {
                objectName: "alertTitle"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textStyle: LexoTextStyle.titleEmphasis
                color: LexoColor.onSurface
                text: root.title
            }

            LexoText {
                objectName: "alertMessage"
                Layout.fillWidth: true
                visible: root.message.length > 0
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurfaceVariant
                text: root.message
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: LexoSpacing.xs
                spacing: LexoSpacing.xs

                Repeater {
                    model: root.buttons

                    delegate: LexoButton {
                        id: button

                        required property string modelData
                        required property int index

                        objectName: "alertButton" + button.index
                        label: button.modelData
                        size: "sm"
                        variant: button.index === root.buttons.length - 1 ? "secondary" : "primary"
                        focus: button.index === root.buttons.length - 1
                        onClicked: root.buttonPressed(button.index)
                    }
                }
            }
        }
    }
}
