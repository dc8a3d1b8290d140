/*
 * Drives the spelling settings panel in a real window and checks that clicks reach the stored
 * settings and that stored settings reach the chips and subtitles. The scene binds the panel to
 * the harness model's settings, so a click travels from the chip through those settings into the
 * harness's defaults. Items are found by object name, first the group or row and then the part
 * below it. A test calls show before looking anything up and lets the scene settle after a click
 * before reading results.
 */
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoFeatures/Practice/ItemBelow.h"
#include "LexoFeatures/Practice/SpellingFakes.h"

#include "domain/settings/LexoSettingsKeys.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// The panel as the practice screen hosts it: bound to the drill's stored settings.
const QByteArray settingsScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    required property SpellingViewModel model
    property int sheetRequests: 0
    width: 420
    height: 330
    color: LexoColor.surface

    SpellingSettingsPanel {
        objectName: "panel"
        x: 40
        y: 8
        spellingSettings: parent.model.settings
        onOpenInfoSheet: parent.sheetRequests += 1
    }
}
)";

// Listed as the first base of the fixture, so the harness is built before the QML loader and
// outlives it. The scene holds the harness's model and must not be left with a destroyed one.
struct SpellingSettingsParts {
    SpellingHarness h;
};

class SpellingSettingsPanelTest : public SpellingSettingsParts, public DesignSystemQmlTest {
protected:
    QQuickItem *show()
    {
        QQuickItem *root = loader.loadItemText(settingsScene, { { "model", QVariant::fromValue(&h.model) } }, 420, 330);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        settle();
        return root;
    }
    QQuickItem *chip(const char *group, int index) const
    {
        return itemBelow(loader.find<QQuickItem>(QString::fromLatin1(group)), QStringLiteral("chip%1").arg(index));
    }
    QStringList labels(const char *group) const
    {
        QStringList labels;
        // Chips are numbered from 0 without gaps, so the first index that finds no item ends the
        // list.
        for (int index = 0; QQuickItem *found = chip(group, index); ++index)
            labels.append(itemBelow(found, QStringLiteral("chipLabel"))->property("text").toString());
        return labels;
    }
    QString subtitle(const char *row) const
    {
        return itemBelow(loader.find<QQuickItem>(QString::fromLatin1(row)), QStringLiteral("settingsRowSubtitle"))
            ->property("text")
            .toString();
    }
    // An absent key and a stored empty text look the same here; a test that must tell them apart
    // asks the defaults with contains.
    [[nodiscard]] QString stored() const
    {
        return h.defaults.string(LexoSettingsKeys::spellingInfoLayout).value_or(QString());
    }
};

TEST_F(SpellingSettingsPanelTest, TheBuiltInsShowOnTheEmptyTextAndChoosingOneStoresTheWholeSet)
{
    show();
    // Nothing has been stored yet, so these two chips come from the built-in layouts, with the
    // first one selected.
    EXPECT_EQ(labels("spellingSettingsLayoutChips"), (QStringList { "完整", "提示" }));
    EXPECT_TRUE(chip("spellingSettingsLayoutChips", 0)->property("isSelected").toBool());
    EXPECT_EQ(
        subtitle("spellingSettingsLayout"), QStringLiteral("英文原词、释义、音标和全部详情都显示 · 拼对不计入熟练"));
    EXPECT_EQ(labels("spellingSettingsEnterChips"), (QStringList { "下一词", "重复本词" }));
    EXPECT_TRUE(chip("spellingSettingsEnterChips", 0)->property("isSelected").toBool());
    capture(QStringLiteral("builtIns"));

    loader.click(chip("spellingSettingsLayoutChips", 1));
    settle();
    // Decodes what the click wrote. Both layouts are in it, not just the chosen one, and the
    // active id is that of the hint layout.
    const SpellingInfoConfigSet set = SpellingInfoConfigSet::decoded(stored());
    EXPECT_EQ(set.configs.size(), 2);
    EXPECT_EQ(set.activeID, SpellingInfoConfig::seedID(SpellingInfoLayout::Preset::hint));
    // Looks for the id of the layout that was not chosen, in the raw text, so the check does not
    // depend on what decoding might fill in.
    EXPECT_TRUE(
        stored().contains(SpellingInfoConfig::uuidText(SpellingInfoConfig::seedID(SpellingInfoLayout::Preset::full))));
    EXPECT_TRUE(chip("spellingSettingsLayoutChips", 1)->property("isSelected").toBool());
    EXPECT_EQ(
        subtitle("spellingSettingsLayout"), QStringLiteral("只显示中文释义等提示，不显示英文原词 · 首次拼对计入熟练"));
    EXPECT_FALSE(h.model.layoutShowsTarget()) << "the drill follows at once";
    capture(QStringLiteral("hintChosen"));
}

TEST_F(SpellingSettingsPanelTest, TheChosenChipStoresTheSetAgainAndNamedLayoutsShowTheirNames)
{
    // The layout added without a name becomes the third chip with the placeholder label, and is
    // also the active one. The first is a renamed built-in, so its own name replaces the default
    // label.
    SpellingInfoConfigSet set = SpellingInfoConfigSet::seeded();
    set.addLayout(QString());
    set.rename(set.configs.first().id, QStringLiteral("我的完整"));
    // Kept for the comparison at the end. The text put into the defaults differs from it only by
    // spaces around the commas.
    const QString compact = set.encoded();
    // The same set, as another writer might have spaced it.
    h.defaults.setValue(
        LexoSettingsKeys::spellingInfoLayout, QString(compact).replace(QStringLiteral(","), QStringLiteral(" , ")));
    show();
    EXPECT_EQ(labels("spellingSettingsLayoutChips"), (QStringList { "我的完整", "提示", "未命名阵容" }));
    EXPECT_EQ(subtitle("spellingSettingsLayout"), QStringLiteral("自定义阵容 · 右键可重命名、复制、移动或删除"));
    capture(QStringLiteral("userLayouts"));

    loader.click(chip("spellingSettingsLayoutChips", 2));
    settle();
    // The selection does not change, so only the spacing can reveal a write: without one, the
    // spaced text would still be stored.
    EXPECT_EQ(stored(), compact) << "the selected chip writes again";
}

TEST_F(SpellingSettingsPanelTest, EnterAndSpeakingAreStoredAndTheEditChipOnlyAsksForTheSheet)
{
    QQuickItem *root = show();
    loader.click(chip("spellingSettingsEnterChips", 1));
    settle();
    EXPECT_EQ(h.defaults.string(LexoSettingsKeys::spellingEnterBehavior), QStringLiteral("repeat"));
    EXPECT_TRUE(chip("spellingSettingsEnterChips", 1)->property("isSelected").toBool());

    QQuickItem *toggle = itemBelow(
        loader.find<QQuickItem>(QStringLiteral("spellingSettingsSpeak")), QStringLiteral("settingsRowSwitch"));
    ASSERT_NE(toggle, nullptr);
    // On with nothing stored, so the click below turns it off.
    EXPECT_TRUE(toggle->property("checked").toBool());
    loader.click(toggle);
    settle();
    EXPECT_FALSE(h.spellingSettings.speaksOnAppear());
    EXPECT_TRUE(h.defaults.contains(LexoSettingsKeys::spellingSpeakOnAppear));

    // Choosing the Enter behaviour and the switch must not have touched the layout, so this is
    // still the empty text of an absent key.
    const QString before = stored();
    loader.click(itemBelow(
        loader.find<QQuickItem>(QStringLiteral("spellingSettingsLayoutChips")), QStringLiteral("trailingChip")));
    settle();
    EXPECT_EQ(root->property("sheetRequests").toInt(), 1);
    EXPECT_EQ(stored(), before);
    // Needed beside the comparison above, which could not tell an absent key from an empty text
    // written by the click.
    EXPECT_FALSE(h.defaults.contains(LexoSettingsKeys::spellingInfoLayout));
}

} // namespace
} // namespace lexo::test
