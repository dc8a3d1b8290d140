pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// The spelling drill's settings: the information-panel layout (one chip per layout and "编辑…",
// which asks for the layout editor), what Return does after a correct answer, and whether a new
// item is spoken as it shows. It shows the stored values as given and reports each choice; the host
// stores it (a chip already chosen is reported too) and hands the values back. Drawn in the
// settings popover's regular frame.
LexoPopoverContainer {
    id: root

    required property string infoLayoutJSON
    required property string enterBehavior
    required property bool speakOnAppear

    signal infoLayoutJSONEdited(string json)
    signal enterBehaviorChosen(string behavior)
    signal speakOnAppearToggled(bool speak)
    signal openInfoSheet

    popoverWidth: "regular"

    SpellingSettingsPanelFormat {
        id: format

        infoLayoutJSON: root.infoLayoutJSON
    }

    LexoSettingsRow {
        objectName: "spellingSettingsLayout"
        title: LexoTexts.text("practice.spelling.settings.infoTitle")
        subtitle: format.layoutSubtitle
        layout: "stacked"
        accessory: "custom"

        LexoChipGroup {
            objectName: "spellingSettingsLayoutChips"
            width: root.width - 2 * LexoSpacing.md
            options: format.layoutOptions
            selection: format.activeID
            trailing: ({
                    label: LexoTexts.text("spellingInfo.editEllipsis"),
                    systemImage: "slider.horizontal.3"
                })
            onSelected: value => root.infoLayoutJSONEdited(format.chosen(value))
            onTrailingTriggered: root.openInfoSheet()
        }
    }

    LexoSettingsDivider {}

    LexoSettingsRow {
        objectName: "spellingSettingsEnter"
        title: LexoTexts.text("practice.spelling.settings.enterTitle")
        subtitle: LexoTexts.text("practice.spelling.settings.enterSubtitle")
        layout: "stacked"
        accessory: "custom"

        LexoChipGroup {
            objectName: "spellingSettingsEnterChips"
            width: root.width - 2 * LexoSpacing.md
            options: [
                {
                    value: "next",
                    label: LexoTexts.text("practice.spelling.settings.enterNext")
                },
                {
                    value: "repeat",
                    label: LexoTexts.text("practice.spelling.settings.enterRepeat")
                }
            ]
            selection: root.enterBehavior
            onSelected: value => root.enterBehaviorChosen(value)
        }
    }

    LexoSettingsDivider {}

    LexoSettingsRow {
        objectName: "spellingSettingsSpeak"
        title: LexoTexts.text("practice.spelling.settings.speakTitle")
        subtitle: LexoTexts.text("practice.spelling.settings.speakSubtitle")
        accessory: "toggle"
        checked: root.speakOnAppear
        onToggled: value => root.speakOnAppearToggled(value)
    }
}
