pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Practice

// The spelling drill's items panel: the mastered and total counts over the group's items, the
// mastered ones under "已掌握" at the top, the current item highlighted and kept in the middle (at
// once when the list shows, then with the quick motion). Every row action ends with `interact`, on
// which the screen gives the answer field the focus back.
Item {
    id: root

    required property SpellingViewModel viewModel

    signal interact

    LexoGlass {
        anchors.fill: parent
        role: "floating"
        radius: LexoRadius.lg
    }

    Connections {
        target: root.viewModel
        function onCurrentItemIDChanged() {
            list.follow(true);
        }
    }

    PracticeListHeader {
        id: header

        objectName: "spellingItemsHeader"
        width: parent.width
        mastered: root.viewModel.archivedCount
        total: root.viewModel.totalCount
    }

    ListView {
        id: list

        // Centres the current item's row; animated only when asked and motion is on.
        function follow(animated: bool) {
            const id = root.viewModel.currentItemID;
            if (id.length === 0 || !list.visible)
                return;
            const index = root.viewModel.itemList.indexOfItem(id);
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

        objectName: "spellingItemList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        topMargin: LexoSpacing.sm
        bottomMargin: LexoSpacing.sm
        model: root.viewModel.itemList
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

        delegate: SpellingItemRow {
            width: list.width
            viewModel: root.viewModel
            onInteract: root.interact()
        }
    }
}
