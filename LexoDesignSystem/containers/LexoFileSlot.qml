import QtQuick

// An item built from a QML file named by its URL, with initial values for its properties (required
// ones included), once this slot exists. A file that names a type loads that type, and everything
// it names in turn, with itself; a slot loads it only when it is built, so a screen or sheet that is
// not on show costs the window nothing when it opens. The slot is a focus scope: give it `focus`
// where the item sets the focus on a part of its own when built (`forceActiveFocus` reaches through
// it either way). It sizes the item when it is sized itself, else takes the item's size. Properties
// that change later are kept up by a `Binding` on `item`, signals reached through `Connections`.
Loader {
    id: root

    required property url file
    property var initialProperties: ({})

    Component.onCompleted: root.setSource(root.file, root.initialProperties)

    // A property of the item by its name, for a binding that follows it (undefined while there is
    // no item): the item's type is not known where the slot is declared.
    function itemProperty(name: string): var {
        return root.item ? root.item[name] : undefined;
    }
}
