pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem

// One sheet of a screen, shown while the screen's state says so: while `shown` is true the slot
// builds `sheet` (a component whose root emits `dismissed` once closed, as LexoSheetHost does)
// with `properties` as its inputs and opens it; when the sheet is dismissed the slot lets it go
// and emits `dismissed`, where the screen clears the state that showed it. A slot without a sheet
// dismisses at once. `handlers` maps the sheet's other signals to functions, connected to each
// sheet made (a sheet may signal after its dismissal). `item` is the open sheet, or null. When
// `shown` falls back to false with the sheet still open, the sheet is closed and dismissed the same
// way.
QtObject {
    id: root

    property Component sheet: null
    property bool shown: false
    property var properties: ({})
    property var handlers: ({})
    // The item the sheet is made in.
    property Item owner: null
    property var item: null
    readonly property Timer builder: Timer {
        interval: 0
        onTriggered: root.build()
    }

    signal dismissed

    // Built a moment later, once every binding on the state that changed has settled (`properties`
    // may read the same state as `shown`).
    onShownChanged: {
        if (root.shown)
            root.builder.restart();
        else if (root.item && typeof root.item.close === "function")
            root.item.close();
    }
    Component.onCompleted: {
        if (root.shown)
            root.build();
    }

    function build() {
        if (!root.shown || root.item !== null)
            return;
        if (root.sheet === null) {
            root.dismissed();
            return;
        }
        const made = root.sheet.createObject(root.owner, root.properties);
        root.item = made;
        for (const name in root.handlers)
            made[name].connect(root.handlers[name]);
        made.dismissed.connect(() => {
            root.item = null;
            made.destroy();
            root.dismissed();
        });
        if (typeof made.open === "function" && !made.opened)
            made.open();
    }
}
