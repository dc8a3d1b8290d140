pragma ComponentBehavior: Bound
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

// The spelling drill's settings: the information-panel layout (one chip per layout and "编辑…",
// which asks for the layout editor), what Return does after a correct answer, and whether a new
// item is spoken as it shows. It shows the drill's stored settings and writes each choice to them (a
// layout chip already chosen writes its set again). Drawn in the settings popover's regular frame.
LexoPopoverContainer {
    id: root

    required property SpellingSettings spellingSettings

    signal openInfoSheet

    popoverWidth: "regular"

    SpellingSettingsPanelFormat {
        id: format

        infoLayoutJSON: root.spellingSettings.infoLayoutJSON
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
            onSelected: value => root.spellingSettings.infoLayoutJSON = format.chosen(value)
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
                    value: SpellingSettings.EnterBehavior.next,
                    label: LexoTexts.text("practice.spelling.settings.enterNext")
                },
                {
                    value: SpellingSettings.EnterBehavior.repeatWord,
                    label: LexoTexts.text("practice.spelling.settings.enterRepeat")
                }
            ]
            selection: root.spellingSettings.enterBehavior
            onSelected: value => root.spellingSettings.enterBehavior = value
        }
    }

    LexoSettingsDivider {}

    LexoSettingsRow {
        objectName: "spellingSettingsSpeak"
        title: LexoTexts.text("practice.spelling.settings.speakTitle")
        subtitle: LexoTexts.text("practice.spelling.settings.speakSubtitle")
        accessory: "toggle"
        checked: root.spellingSettings.speakOnAppear
        onToggled: value => root.spellingSettings.speakOnAppear = value
    }
}
