pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

Item {
    id: root

    property bool isSaved: false
    property var savedGroupName: undefined
    property var alreadyInLibraryGroupName: undefined
    property bool isHovered: false
    property bool deletable: false
    property bool groupChangeable: false
    property int saves: 0
    property int unsaves: 0
    property int groupChanges: 0
    property int deletes: 0
    // A save or unsave that lands at once, as a quick backend answers.
    property bool landsAtOnce: false

    CardMetaRow {
        objectName: "metaRow"
        x: 16
        y: 16
        width: 400
        time: "09:41"
        isSaved: root.isSaved
        savedGroupName: root.savedGroupName
        alreadyInLibraryGroupName: root.alreadyInLibraryGroupName
        isHovered: root.isHovered
        deletable: root.deletable
        groupChangeable: root.groupChangeable
        onSave: {
            root.saves++;
            if (root.landsAtOnce)
                root.isSaved = true;
        }
        onUnsave: {
            root.unsaves++;
            if (root.landsAtOnce)
                root.isSaved = false;
        }
        onChangeGroup: root.groupChanges++
        onDeleteCard: root.deletes++
    }
}
