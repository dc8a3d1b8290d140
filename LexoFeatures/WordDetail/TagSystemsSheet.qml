pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Lexo.DesignSystem
import Lexo.Features.WordDetail

// The sheet "卡片标签": per kind of card, which tag systems show and in which order, the systems the
// opened word hits lit. Starts loading when shown; rows are toggled with their switch and reordered by
// dragging (or Alt+↑/↓ on a row's switch). The close button emits `dismissed`.
LexoSheetContainer {
    id: root

    readonly property real lineGap: 2

    required property TagSystemsSheetState sheetState

    signal dismissed

    sheetWidth: "regular"
    Component.onCompleted: root.sheetState.start()

    Column {
        id: body

        width: root.contentWidth
        spacing: 0

        Column {
            id: header

            x: LexoSpacing.xl
            width: root.contentWidth - 2 * LexoSpacing.xl
            topPadding: LexoSpacing.xl
            bottomPadding: LexoSpacing.sm
            spacing: LexoSpacing.xs

            // The sheet closes from its corner: the header has no action of its own.
            LexoSheetHeader {
                objectName: "tagSheetHeader"
                width: header.width
                title: LexoTexts.text("wordDetail.tagSheetTitle")
                actionLabel: ""
            }

            LexoSegmentedPicker {
                objectName: "tagSheetTabs"
                width: Math.min(260, header.width)
                options: [{ value: "word", label: LexoTexts.text("wordDetail.tabWord"), name: "tab_word" }, { value: "phrase", label: LexoTexts.text("wordDetail.tabPhrase"), name: "tab_phrase" }, { value: "sentence", label: LexoTexts.text("wordDetail.tabSentence"), name: "tab_sentence" }]
                selection: root.sheetState.activeTab
                onSelected: value => root.sheetState.activeTab = value
            }

            LexoText {
                objectName: "tagSheetNote"
                width: header.width
                text: LexoTexts.text("wordDetail.tagSheetNote")
                textStyle: LexoTextStyle.caption
                color: LexoColor.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }

        Item {
            id: content

            readonly property bool showsList: !root.sheetState.isLoading && !root.sheetState.loadFailed && root.sheetState.items.count > 0

            width: root.contentWidth
            height: content.showsList ? root.sheetState.listHeight + LexoSpacing.md : 160

            LexoSpinner {
                objectName: "tagSheetSpinner"
                anchors.centerIn: parent
                visible: root.sheetState.isLoading
                running: root.sheetState.isLoading
                width: 24
                height: 24
            }

            LexoPressable {
                objectName: "tagSheetRetry"
                anchors.centerIn: parent
                visible: !root.sheetState.isLoading && root.sheetState.loadFailed
                enabled: visible
                implicitWidth: retryLabel.implicitWidth + 2 * LexoSpacing.xs
                implicitHeight: retryLabel.implicitHeight + 2 * LexoSpacing.xxs
                Accessible.name: retryLabel.text
                onClicked: root.sheetState.loadSystems()

                LexoText {
                    id: retryLabel

                    objectName: "tagSheetRetryLabel"

                    anchors.centerIn: parent
                    text: LexoTexts.text("wordDetail.loadFailedRetry")
                    textStyle: LexoTextStyle.body
                    color: LexoColor.primary
                }
            }

            LexoText {
                objectName: "tagSheetEmpty"
                anchors.centerIn: parent
                visible: !root.sheetState.isLoading && !root.sheetState.loadFailed && root.sheetState.items.count === 0
                text: LexoTexts.text("wordDetail.tagSystemsNotReady")
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurfaceVariant
            }

            ListView {
                id: list

                readonly property real rowPitch: 68

                objectName: "tagSheetList"
                x: LexoSpacing.md
                y: 6
                width: root.contentWidth - 2 * LexoSpacing.md
                height: root.sheetState.listHeight - 12
                visible: content.showsList
                clip: true
                interactive: list.contentHeight > list.height
                boundsBehavior: Flickable.StopAtBounds
                model: root.sheetState.items

                delegate: Item {
                    id: row

                    required property int index
                    required property string key
                    required property string label
                    required property string description
                    required property bool isOn
                    required property bool hit
                    required property string value
                    readonly property real dragShift: drag.active ? drag.activeTranslation.y : 0

                    function moveBy(step: int) {
                        const target = row.index + step;
                        if (target < 0 || target >= list.count)
                            return;
                        root.sheetState.move([row.index], step > 0 ? target + 1 : target);
                    }

                    objectName: "tagRow_" + row.key
                    width: list.width
                    height: list.rowPitch
                    z: drag.active ? 1 : 0

                    Rectangle {
                        x: 0
                        y: row.dragShift + 2
                        width: row.width
                        height: row.height - 4
                        radius: LexoRadius.md
                        color: drag.active ? LexoColor.surfaceContainer : LexoColor.surfaceContainerLowest

                        DragHandler {
                            id: drag

                            objectName: "tagRowDrag"
                            target: null
                            grabPermissions: PointerHandler.CanTakeOverFromAnything
                            xAxis.enabled: false
                            onActiveChanged: {
                                if (drag.active)
                                    return;
                                const steps = Math.round(drag.activeTranslation.y / list.rowPitch);
                                if (steps !== 0)
                                    row.moveBy(Math.max(-row.index, Math.min(list.count - 1 - row.index, steps)));
                            }
                        }

                        Row {
                            objectName: "tagRowContent"
                            x: LexoSpacing.sm
                            width: parent.width - 2 * LexoSpacing.sm
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: LexoSpacing.xs
                            opacity: row.hit ? 1.0 : 0.4

                            Column {
                                width: parent.width - trailing.width - LexoSpacing.xs
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: root.lineGap

                                LexoText {
                                    objectName: "tagRowLabel"
                                    width: parent.width
                                    text: row.label
                                    textStyle: LexoTextStyle.body
                                    color: LexoColor.onSurface
                                    elide: Text.ElideRight
                                }
                                LexoText {
                                    objectName: "tagRowDescription"
                                    width: parent.width
                                    visible: row.description.length > 0
                                    text: row.description
                                    textStyle: LexoTextStyle.caption
                                    color: LexoColor.onSurfaceVariant
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                }
                            }

                            Row {
                                id: trailing

                                anchors.verticalCenter: parent.verticalCenter
                                spacing: LexoSpacing.xs

                                LexoText {
                                    objectName: "tagRowValue"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: row.hit && row.value.length > 0
                                    text: row.value
                                    textStyle: LexoTextStyle.caption
                                    color: LexoColor.onSurfaceVariant
                                }
                                LexoSymbol {
                                    objectName: "tagRowCheck"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: row.hit && row.value.length === 0
                                    symbol: "checkmark"
                                    size: 14
                                    color: LexoColor.primary
                                }
                                LexoSwitch {
                                    id: toggle

                                    objectName: "tagRowSwitch"
                                    compact: true
                                    anchors.verticalCenter: parent.verticalCenter
                                    checked: row.isOn
                                    Accessible.name: row.label
                                    Keys.onPressed: event => {
                                        if (!(event.modifiers & Qt.AltModifier))
                                            return;
                                        if (event.key === Qt.Key_Up)
                                            row.moveBy(-1);
                                        else if (event.key === Qt.Key_Down)
                                            row.moveBy(1);
                                        else
                                            return;
                                        event.accepted = true;
                                    }
                                    onToggled: {
                                        toggle.checked = Qt.binding(() => row.isOn);
                                        root.sheetState.toggle(row.key);
                                    }

                                    LexoFocusRing {
                                        visible: toggle.visualFocus
                                        cornerRadius: toggle.height / 2
                                        border.width: 2
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    LexoPressable {
        objectName: "tagSheetClose"
        x: root.contentWidth - width
        y: 0
        implicitWidth: 16 + 2 * LexoSpacing.md
        implicitHeight: 16 + 2 * LexoSpacing.md
        Accessible.name: LexoTexts.text("common.close")
        onClicked: root.dismissed()

        LexoSymbol {
            anchors.centerIn: parent
            symbol: "xmark"
            size: 16
            color: LexoColor.mutedText
        }
    }
}
