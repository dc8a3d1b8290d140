/*
 * Drives the state behind the layout editor and checks both what it shows and what it asks to have
 * stored. An edit runs from a call on the state through configsJSONEdited to the harness, which
 * counts it and sets the new text on the state before the call returns. The tests then read the
 * state's rows or decode the stored text, so both sides of the exchange are covered. The write
 * count tells an action that stores from one that only looks.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoSheetState.h"

#include <QSignalSpy>

#include <algorithm>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

// The editor's state as its host drives it: the stored text goes in, every edit is stored and handed
// back.
struct SheetHarness {
    SpellingInfoSheetState state;
    // Stays empty until the first edit if the test starts without text, and an empty text decodes
    // to the built-ins.
    QString stored;
    // Counts signals and not differences, so storing an unchanged set adds one too.
    int writes = 0;

    explicit SheetHarness(const QString &initial = {})
        : stored(initial)
    {
        // Loaded before the signal is connected, so the starting text can never count as a write.
        state.setConfigsJSON(initial);
        // Both ends live on one thread, so the handler runs inside the edit call and a test can
        // check the stored text on its next line. The state is also the context object, which ends
        // the connection together with it.
        QObject::connect(&state, &SpellingInfoSheetState::configsJSONEdited, &state, [this](const QString &json) {
            stored = json;
            ++writes;
            state.setConfigsJSON(json);
        });
    }
    explicit SheetHarness(const SpellingInfoConfigSet &set)
        : SheetHarness(set.encoded())
    {
    }

    // Decoded anew on each call, so the checks see what was stored and not what the state holds in
    // memory.
    [[nodiscard]] SpellingInfoConfigSet set() const { return SpellingInfoConfigSet::decoded(stored); }
    // Gives the id in the text form the state's methods take. The index is a position in the
    // stored set and must exist; after a move the same index can name another layout.
    [[nodiscard]] QString idAt(qsizetype index) const
    {
        return SpellingInfoConfig::uuidText(set().configs.at(index).id);
    }
    [[nodiscard]] QStringList labels() const
    {
        QStringList labels;
        for (const QVariant &chip : state.chips())
            labels.append(chip.toMap().value(QStringLiteral("label")).toString());
        return labels;
    }
    // Visible and hidden rows both carry a "module" key, so this serves either list.
    [[nodiscard]] static QStringList names(const QVariantList &rows)
    {
        QStringList names;
        for (const QVariant &row : rows)
            names.append(row.toMap().value(QStringLiteral("module")).toString());
        return names;
    }
};

const QString fullID = SpellingInfoConfig::uuidText(SpellingInfoConfig::seedID(SpellingInfoLayout::Preset::full));
const QString hintID = SpellingInfoConfig::uuidText(SpellingInfoConfig::seedID(SpellingInfoLayout::Preset::hint));

TEST(SpellingInfoSheetStateTest, ReadingWritesNothingAndTheFirstEditStoresTheWholeSet)
{
    SheetHarness s;
    EXPECT_EQ(s.labels(), (QStringList { "完整", "提示" }));
    EXPECT_TRUE(s.state.chips().at(0).toMap().value("active").toBool());
    EXPECT_TRUE(s.state.canDelete());
    (void)s.state.visibleModules();
    (void)s.state.hiddenModules();
    s.state.setEditingType(QStringLiteral("PHRASE"));
    s.state.beginRename(fullID);
    EXPECT_EQ(s.writes, 0) << "looking, switching types and opening a rename store nothing";

    // Full is already active, yet choosing it still stores. The text goes from empty to the
    // complete seeded set.
    s.state.selectLayout(fullID);
    EXPECT_EQ(s.writes, 1);
    EXPECT_EQ(s.stored, SpellingInfoConfigSet::seeded().encoded()) << "the active chip stores the seeded set";
}

TEST(SpellingInfoSheetStateTest, DuplicatingABuiltInPutsAnActiveUserCopyRightAfterIt)
{
    SheetHarness s;
    s.state.duplicateLayout(fullID);
    const SpellingInfoConfigSet set = s.set();
    ASSERT_EQ(set.configs.size(), 3);
    // The copy's name is the label shown for the source plus a suffix. The copy has no seed, so it
    // counts as a user layout even though its modules match full.
    EXPECT_EQ(set.configs.at(1).customName, QStringLiteral("完整 副本"));
    EXPECT_FALSE(set.configs.at(1).seed);
    EXPECT_EQ(set.activeID, set.configs.at(1).id);
    EXPECT_EQ(set.configs.at(1).modulesByType, set.configs.at(0).modulesByType);
    EXPECT_EQ(s.labels(), (QStringList { "完整", "完整 副本", "提示" }));

    // The unknown id adds no layout but the signal still goes out, whereas moveLayout() stays
    // silent for the same id.
    const int writes = s.writes;
    s.state.duplicateLayout(QStringLiteral("00000000-0000-4000-8000-00000000dead"));
    EXPECT_EQ(s.writes, writes + 1) << "an id no longer there still stores the set";
    EXPECT_EQ(s.set().configs.size(), 3);
}

TEST(SpellingInfoSheetStateTest, NewLayoutsShareOneNameAndStartEmptyWithEveryApplicableModuleHidden)
{
    SheetHarness s;
    s.state.newLayout();
    s.state.newLayout();
    EXPECT_EQ(s.labels(), (QStringList { "完整", "提示", "新阵容", "新阵容" }));
    // The two new layouts have the same name, so only the id shows that the later one is active.
    EXPECT_EQ(s.set().activeID, s.set().configs.at(3).id);
    EXPECT_TRUE(s.state.visibleModules().isEmpty());
    // These must be raw values of the content type, since the result of fromRawValue() is
    // dereferenced unchecked below. With nothing visible, the hidden list has to be every
    // applicable module in the order of all().
    for (const QString type : { "WORD", "PHRASE", "SENTENCE" }) {
        s.state.setEditingType(type);
        QStringList applicable;
        for (const SpellingInfoModule module : SpellingInfoModules::all()) {
            if (SpellingInfoModules::appliesTo(module, *fromRawValue<DetailContentType>(type)))
                applicable.append(rawValue(module));
        }
        EXPECT_EQ(SheetHarness::names(s.state.hiddenModules()), applicable) << type.toStdString();
    }
}

TEST(SpellingInfoSheetStateTest, MovesPastEitherEndWriteNothing)
{
    SheetHarness s;
    s.state.newLayout();
    const int writes = s.writes;
    // The first layout cannot go up, the last cannot go down and an unknown id has nothing to
    // move.
    s.state.moveLayout(s.idAt(0), -1);
    s.state.moveLayout(s.idAt(2), +1);
    s.state.moveLayout(QStringLiteral("00000000-0000-4000-8000-00000000dead"), +1);
    EXPECT_EQ(s.writes, writes);
    // Full goes from 0 to 1, behind hint. The new layout then goes from 2 to 1, which pushes full
    // to the end.
    s.state.moveLayout(s.idAt(0), +1);
    EXPECT_EQ(s.labels(), (QStringList { "提示", "完整", "新阵容" }));
    s.state.moveLayout(s.idAt(2), -1);
    EXPECT_EQ(s.labels(), (QStringList { "提示", "新阵容", "完整" }));

    // The new layout is still active and has no modules, so the test switches to full, now at
    // index 2, to have rows to move.
    s.state.selectLayout(s.idAt(2));
    const QVariantList shown = s.state.visibleModules();
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown.first().toMap().value("first").toBool());
    EXPECT_TRUE(shown.last().toMap().value("last").toBool());
    EXPECT_FALSE(shown.at(1).toMap().value("first").toBool() || shown.at(1).toMap().value("last").toBool());
    const int before = s.writes;
    // Modules follow the same rule as layouts: a step past either end stores nothing.
    s.state.moveModule(SheetHarness::names(shown).first(), -1);
    s.state.moveModule(SheetHarness::names(shown).last(), +1);
    EXPECT_EQ(s.writes, before);
    s.state.moveModule(SheetHarness::names(shown).first(), +1);
    QStringList expected = SheetHarness::names(shown);
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(s.state.currentModuleNames(), expected);
}

TEST(SpellingInfoSheetStateTest, ModuleTogglesAndDragsChangeOnlyTheEditedTypeOfTheActiveLayout)
{
    SpellingInfoConfigSet seeded = SpellingInfoConfigSet::seeded();
    // Meaning is listed twice on purpose, as the first and third entry, to show that hiding a
    // module removes each occurrence.
    seeded.setModules({ SpellingInfoModule::meaning, SpellingInfoModule::example, SpellingInfoModule::meaning,
                          SpellingInfoModule::collocations },
        DetailContentType::word);
    SheetHarness s(seeded);
    const QList<SpellingInfoModule> phrase = s.set().modules(DetailContentType::phrase);

    s.state.toggleModule(QStringLiteral("meaning"));
    EXPECT_EQ(s.state.currentModuleNames(), (QStringList { "example", "collocations" })) << "both entries go";
    // Showing a module again puts it at the end; its former place is not remembered.
    s.state.toggleModule(QStringLiteral("meaning"));
    EXPECT_EQ(s.state.currentModuleNames(), (QStringList { "example", "collocations", "meaning" }));
    // The second number is the position the module ends up at, unlike the destination of
    // SpellingInfoConfigSet::move(). Moving 0 to 2 among three modules makes it the last, where
    // move() would need 3.
    s.state.reorderModules(2, 0);
    EXPECT_EQ(s.state.currentModuleNames(), (QStringList { "meaning", "example", "collocations" }));
    s.state.reorderModules(0, 2);
    EXPECT_EQ(s.state.currentModuleNames(), (QStringList { "example", "collocations", "meaning" }));
    EXPECT_EQ(s.set().modules(DetailContentType::phrase), phrase);
    EXPECT_EQ(s.set().configs.at(1).modulesByType, SpellingInfoConfigSet::seeded().configs.at(1).modulesByType)
        << "the other layout is untouched";
}

TEST(SpellingInfoSheetStateTest, AModuleStoredForATypeItDoesNotApplyToShowsUntilHidden)
{
    // Picks the module from the table instead of naming one. The iterator is compared with one
    // from a second call, so all() has to refer to the same list each time.
    const auto foreign = std::ranges::find_if(SpellingInfoModules::all(),
        [](SpellingInfoModule module) { return !SpellingInfoModules::appliesTo(module, DetailContentType::sentence); });
    ASSERT_NE(foreign, SpellingInfoModules::all().cend());
    const QString name = rawValue(*foreign);
    SpellingInfoConfigSet seeded = SpellingInfoConfigSet::seeded();
    seeded.setModules({ *foreign }, DetailContentType::sentence);
    SheetHarness s(seeded);
    s.state.setEditingType(QStringLiteral("SENTENCE"));
    EXPECT_EQ(s.state.currentModuleNames(), QStringList { name });
    s.state.toggleModule(name);
    EXPECT_TRUE(s.state.currentModuleNames().isEmpty());
    // Hidden rows offer only modules that apply to the type, so once switched off this one is in
    // neither list.
    EXPECT_FALSE(SheetHarness::names(s.state.hiddenModules()).contains(name));

    s.state.setEditingType(QStringLiteral("WORD"));
    const QStringList word = s.state.currentModuleNames();
    // Copies the word list to the other types, leaving out what does not apply to them; the list
    // copied from stays as it is.
    s.state.syncToOtherTypes();
    EXPECT_EQ(s.state.currentModuleNames(), word);
    s.state.setEditingType(QStringLiteral("SENTENCE"));
    for (const QString &name : s.state.currentModuleNames())
        EXPECT_TRUE(
            SpellingInfoModules::appliesTo(*fromRawValue<SpellingInfoModule>(name), DetailContentType::sentence))
            << name.toStdString();
    // Without this check the loop above would also pass on an empty list.
    EXPECT_FALSE(s.state.currentModuleNames().isEmpty());
}

TEST(SpellingInfoSheetStateTest, ARenameCommitsOnlyWhileOpenOnItsLayout)
{
    SheetHarness s;
    // Opening a rename fills the field with the label on show, even when the layout has no custom
    // name.
    s.state.beginRename(fullID);
    EXPECT_EQ(s.state.renameText(), QStringLiteral("完整"));
    s.state.setRenameText(QStringLiteral("  全都要  "));
    // Only one rename is open at a time. Starting this one discards the text typed for full, and a
    // late commit that names full no longer matches and is ignored.
    s.state.beginRename(hintID);
    s.state.commitRename(fullID);
    EXPECT_EQ(s.writes, 0) << "the replaced field's edit is dropped";
    EXPECT_EQ(s.state.renamingID(), hintID);

    // Typed again because the first text went with the replaced rename. The commit trims it and
    // closes the field.
    s.state.setRenameText(QStringLiteral("  全都要  "));
    s.state.commitRename(hintID);
    EXPECT_EQ(s.labels(), (QStringList { "完整", "全都要" }));
    EXPECT_TRUE(s.state.renamingID().isEmpty());
    EXPECT_EQ(s.set().configs.at(1).seed, SpellingInfoLayout::Preset::hint) << "a renamed built-in stays built in";

    s.state.beginRename(hintID);
    s.state.setRenameText(QStringLiteral(" \n "));
    s.state.commitRename(hintID);
    EXPECT_EQ(s.labels(), (QStringList { "完整", "提示" })) << "white space gives the built-in name back";

    // The label looks the same afterwards, but the layout now has a custom name where it had none.
    s.state.beginRename(fullID);
    s.state.commitRename(fullID);
    EXPECT_EQ(s.set().configs.at(0).customName, QStringLiteral("完整")) << "Return unchanged stores the shown name";
}

TEST(SpellingInfoSheetStateTest, DeletingKeepsOrMovesTheActiveLayoutAndRestoringBringsBuiltInsBack)
{
    SheetHarness s;
    s.state.newLayout();
    const QString user = s.idAt(2);
    s.state.deleteLayout(hintID);
    EXPECT_EQ(s.labels(), (QStringList { "完整", "新阵容" }));
    EXPECT_EQ(SpellingInfoConfig::uuidText(s.set().activeID), user) << "deleting another keeps the active one";
    // The user layout was active, so its removal hands over to full, the only one left, and a
    // single layout cannot be deleted.
    s.state.deleteLayout(user);
    EXPECT_EQ(s.labels(), QStringList { "完整" });
    EXPECT_EQ(SpellingInfoConfig::uuidText(s.set().activeID), fullID) << "the first remaining becomes active";
    EXPECT_FALSE(s.state.canDelete());

    s.state.restoreBuiltIns();
    // Checked by label, because a restored built-in does not get its derived id back.
    EXPECT_EQ(s.labels(), (QStringList { "完整", "提示" }));
    EXPECT_EQ(SpellingInfoConfig::uuidText(s.set().activeID), fullID);
}

TEST(SpellingInfoSheetStateTest, TheSampleAndListsFollowTheEditedType)
{
    SheetHarness s;
    QSignalSpy modules(&s.state, &SpellingInfoSheetState::modulesChanged);
    QSignalSpy type(&s.state, &SpellingInfoSheetState::editingTypeChanged);
    s.state.setEditingType(QStringLiteral("SENTENCE"));
    // Repeats the current type, which must emit nothing; that is why both counts below are 1 and
    // not 2.
    s.state.setEditingType(QStringLiteral("SENTENCE"));
    EXPECT_EQ(type.size(), 1);
    EXPECT_EQ(modules.size(), 1);
    QStringList sentence;
    for (const SpellingInfoModule module : SpellingInfoConfigSet::seeded().modules(DetailContentType::sentence))
        sentence.append(rawValue(module));
    EXPECT_EQ(s.state.currentModuleNames(), sentence);
    // The sample has to exist for sentences as well, and reading it must not store anything.
    EXPECT_TRUE(s.state.sampleWord().isValid());
    EXPECT_TRUE(s.state.sampleDetail().isValid());
    EXPECT_EQ(s.writes, 0);
}

} // namespace
} // namespace lexo::test
