pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.WordDetail

// The tag-systems sheet in a modal sheet, opened with the word's lexicon tags (JSON objects) and its
// kind; a screen hands it to its cards as the sheet their tag chips open. The sheet's file is loaded
// with its first opening.
LexoSheetHost {
    id: host

    required property TagSystemsSheets sheets
    property var wordTags: []
    property string contentType

    objectName: "tagSheetHost"

    LexoFileSlot {
        id: tagSheet

        focus: true
        file: "qrc:/Lexo/Features/WordDetail/TagSystemsSheet.qml"
        initialProperties: ({ objectName: "tagSystemsSheet", sheetState: host.sheets.make(host.wordTags, host.contentType, host) })

        Connections {
            target: tagSheet.item
            function onDismissed() {
                host.close();
            }
        }
    }
}
