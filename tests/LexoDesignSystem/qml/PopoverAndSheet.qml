pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

Rectangle {
    id: root

    color: LexoColor.surfaceContainer

    LexoPressable {
        id: trigger

        objectName: "popoverTrigger"
        x: 24
        y: 24
        onClicked: popover.open()

        LexoText {
            text: "查看标签说明"
            textStyle: LexoTextStyle.bodyStrong
            color: LexoColor.primary
        }
    }

    LexoPopover {
        id: popover

        objectName: "popover"
        anchorItem: trigger
        width: 300

        LexoText {
            width: 300 - 2 * LexoSpacing.sm
            text: "口语S1 书面W2：在朗文口语与书面语中都属于最常用的一千词。"
            textStyle: LexoTextStyle.body
            color: LexoColor.onSurface
            wrapMode: Text.Wrap
        }
    }

    LexoPressable {
        objectName: "sheetTrigger"
        x: 24
        y: 300
        onClicked: sheet.open()

        LexoText {
            text: "新建词库"
            textStyle: LexoTextStyle.bodyStrong
            color: LexoColor.primary
        }
    }

    LexoSheet {
        id: sheet

        objectName: "sheet"
        width: 360

        Column {
            spacing: LexoSpacing.sm

            LexoText {
                text: "新建词库"
                textStyle: LexoTextStyle.title2
                color: LexoColor.onSurface
            }
            LexoText {
                width: 360 - 2 * LexoSpacing.xl
                text: "给词库起一个名字，之后可以随时修改。"
                textStyle: LexoTextStyle.body
                color: LexoColor.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
    }
}
