pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// A labelled group of settings rows: the optional header (no header and no gap without a label),
// 8 above the rows and dividers given as children. No background, border or footer.
Column {
    id: root

    property string label
    default property alias content: rows.data

    spacing: LexoSpacing.xs
    width: root.parent ? root.parent.width : root.implicitWidth

    LexoText {
        objectName: "settingsSectionHeader"
        visible: root.label.length > 0
        leftPadding: LexoSpacing.xxs
        text: root.label
        textStyle: LexoTextStyle.label
        color: LexoColor.onSurfaceVariant
    }

    Column {
        id: rows

        objectName: "settingsSectionRows"
        width: root.width
    }
}
