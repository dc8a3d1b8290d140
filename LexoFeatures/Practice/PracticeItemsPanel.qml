pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Practice

// A drill's item list on floating glass: the mastered and total counts over the group's items, the
// mastered ones under "已掌握" at the top, the current item highlighted and kept in the middle (at
// once when the list shows, then with the quick motion). The drill gives the row delegate (a
// `PracticeItemRow` with the ring's share, the tooltips and the clicks' actions).
Item {
    id: root

    required property PracticeItemListModel itemList
    // The id of the item being practised; empty without one.
    required property string currentItemID
    required property int mastered
    required property int total
    // The first word of the parts' object names ("practice", "spelling").
    property string namePrefix: "practice"
    property alias delegate: list.delegate

    onCurrentItemIDChanged: list.follow(true)

    LexoGlass {
        anchors.fill: parent
        role: "floating"
        radius: LexoRadius.lg
    }

    PracticeListHeader {
        id: header

        objectName: root.namePrefix + "ItemsHeader"
        width: parent.width
        mastered: root.mastered
        total: root.total
    }

    ListView {
        id: list

        // Centres the current item's row; animated only when asked and motion is on.
        function follow(animated: bool) {
            const id = root.currentItemID;
            if (id.length === 0 || !list.visible)
                return;
            const index = root.itemList.indexOfItem(id);
            if (index < 0)
                return;
            const from = list.contentY;
            list.positionViewAtIndex(index, ListView.Center);
            const to = list.contentY;
            if (!animated || LexoMotion.quick === null || from === to)
                return;
            list.contentY = from;
            centring.from = from;
            centring.to = to;
            centring.duration = LexoMotion.quick.durationMs;
            centring.restart();
        }

        objectName: root.namePrefix + "ItemList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        topMargin: LexoSpacing.sm
        bottomMargin: LexoSpacing.sm
        model: root.itemList
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
        onVisibleChanged: if (visible) followLater.restart()
        Component.onCompleted: followLater.restart()

        // After the rows are laid out, without animation.
        Timer {
            id: followLater

            interval: 0
            onTriggered: list.follow(false)
        }

        NumberAnimation {
            id: centring

            target: list
            property: "contentY"
            easing.type: Easing.BezierSpline
            easing.bezierCurve: LexoMotion.quick ? LexoMotion.quick.bezierCurve : []
        }
    }
}
