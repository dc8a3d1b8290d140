pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Lexo.DesignSystem
import Lexo.Features.Practice

// A drill's item list on floating glass: the mastered and total counts over the group's items, the
// mastered ones under "已掌握" at the top, the current item highlighted and kept in the middle (at
// once when the list shows, then with the quick motion). The drill gives the row delegate (a
// `PracticeItemRow` with the ring's share, the tooltips and the clicks' actions).
// From the keyboard (`focusRows`): the row of the item being practised takes the focus, else the
// first item; Up and Down step between item rows (past the caption and the divider), Left and Right
// between a row's text and its ring, and Space or Return press them as a click does.
FocusScope {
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

    // Gives the keyboard to the list's rows; false when there is no item row to take it.
    function focusRows(): bool {
        let index = root.itemList.indexOfItem(root.currentItemID);
        if (index < 0)
            index = root.itemList.nextItemRow(-1, 1);
        if (index < 0)
            return false;
        list.focusRow(index, false);
        return true;
    }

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
            // A glide under way was aimed at where the rows stood before.
            centring.stop();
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

        // The row at `index` takes the keyboard, on its text or its ring, and comes into view.
        function focusRow(index: int, ring: bool) {
            list.currentIndex = index;
            list.positionViewAtIndex(index, ListView.Contain);
            const row = list.currentItem as PracticeItemRow;
            if (row)
                row.focusPart(ring);
            list.forceActiveFocus(Qt.TabFocusReason);
        }
        function step(delta: int) {
            const next = root.itemList.nextItemRow(list.currentIndex, delta);
            const row = list.currentItem as PracticeItemRow;
            if (next >= 0)
                list.focusRow(next, row ? row.ringFocused : false);
        }

        objectName: root.namePrefix + "ItemList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        // Only the rows in view are built: every row built ahead out of sight would still be
        // walked by the renderer on every frame while the user types.
        cacheBuffer: 0
        topMargin: LexoSpacing.sm
        bottomMargin: LexoSpacing.sm
        model: root.itemList
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        Accessible.role: Accessible.List
        Accessible.description: LexoTexts.text("practice.list.keysHelp")
        Keys.onUpPressed: list.step(-1)
        Keys.onDownPressed: list.step(1)
        Keys.onLeftPressed: list.focusRow(list.currentIndex, false)
        Keys.onRightPressed: list.focusRow(list.currentIndex, true)
        ScrollBar.vertical: ScrollBar {
            policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
        onVisibleChanged: if (visible) followLater.restart()
        // Rows that come and go above the view (the mastered section, a mark undone) leave the
        // content where it was, past the rows at the top: the current item is placed again.
        onCountChanged: followLater.restart()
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
