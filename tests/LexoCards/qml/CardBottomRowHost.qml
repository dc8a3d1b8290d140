pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Cards

Item {
    id: root

    property var tagChips: []
    property var frequencyLabel: undefined
    property var scenario: undefined
    property var freqInfoTitle: undefined
    property var freqInfoBody: undefined
    property bool isExpanded: false
    property bool toggleable: true
    property bool tagChipsTappable: true
    property int toggles: 0
    property int chipTaps: 0

    CardBottomRow {
        objectName: "bottomRow"
        width: 400
        tagChips: root.tagChips
        frequencyLabel: root.frequencyLabel
        scenario: root.scenario
        freqInfoTitle: root.freqInfoTitle
        freqInfoBody: root.freqInfoBody
        isExpanded: root.isExpanded
        toggleable: root.toggleable
        tagChipsTappable: root.tagChipsTappable
        onToggle: root.toggles++
        onTagChipTap: root.chipTaps++
    }

    HorizonHairline {
        objectName: "hairlineView"
        y: 100
        width: 300
    }

    LexoTag {
        objectName: "bothTrailing"
        y: 150
        label: "x"
        trailingIcon: "chevron.down"
        trailingSystemImage: "star"
    }

    // Tags whose symbols are named after they are made.
    Row {
        y: 180

        LexoTag {
            objectName: "laterTrailingImage"
            label: "x"
        }

        LexoTag {
            objectName: "laterTrailingIcon"
            label: "x"
        }

        LexoTag {
            objectName: "laterLeading"
            label: "x"
        }
    }
}
