pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    property int clicks: 0
    property int ghostClicks: 0
    property int loadingClicks: 0
    property bool loading: true

    color: LexoColor.surface

    Column {
        x: 20
        y: 20
        spacing: 12

        Row {
            spacing: 12

            LexoButton {
                objectName: "sm"
                label: "保存"
                size: "sm"
                systemImage: "checkmark"
                onClicked: root.clicks += 1
            }
            LexoButton {
                objectName: "md"
                label: "保存修改"
                size: "md"
                onClicked: root.clicks += 1
            }
            LexoButton {
                objectName: "lg"
                label: "继续"
                size: "lg"
                systemImage: "arrow.up"
            }
        }

        Row {
            spacing: 12

            Repeater {
                model: ["primary", "secondary", "tonal", "ghost", "danger"]

                delegate: LexoButton {
                    required property string modelData

                    objectName: "enabled-" + modelData
                    label: modelData
                    variant: modelData
                    size: "md"
                }
            }
        }

        Row {
            spacing: 12
            enabled: false

            Repeater {
                model: ["primary", "secondary", "tonal", "ghost", "danger"]

                delegate: LexoButton {
                    required property string modelData

                    objectName: "disabled-" + modelData
                    label: modelData
                    variant: modelData
                    size: "md"
                }
            }
        }

        Row {
            spacing: 12

            LexoButton {
                id: loadingButton

                objectName: "loading"
                label: "提交中"
                systemImage: "checkmark"
                isLoading: root.loading
                onClicked: root.loadingClicks += 1
            }
            LexoButton {
                objectName: "ghost"
                label: "跳过"
                variant: "ghost"
                size: "lg"
                onClicked: root.ghostClicks += 1
            }
        }

        Item {
            objectName: "fullContainer"
            width: 300
            height: 44

            LexoButton {
                objectName: "full"
                label: "下一步"
                fullWidth: true
            }
        }
    }

    // A caller's shortcut triggers the button; it does nothing while the button loads.
    Shortcut {
        sequence: "Ctrl+S"
        onActivated: loadingButton.activate()
    }
}
