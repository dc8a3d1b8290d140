/*
 * Checks the rules that turn the library's state into what its screen shows. A Facts value is
 * filled in by hand, Rules is built from it and its answers are compared, so no view model, API or
 * event loop takes part. Most tests are tables whose rows set several facts at once to show which
 * one wins. The last test covers Shown, the comparable bundle of the answers, and the trimming of
 * a typed name.
 */
#include "LexoFeatures/Library/LibraryScreenRules.h"

#include "LexoFeatures/Library/LibraryFakes.h"
#include "domain/errors/NetworkError.h"
#include "support/fakes/LibFakeApi.h"

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

using Rules = LibraryScreenRules;
using Facts = LibraryScreenRules::Facts;

const LibraryGroupResponse travel = libGroup("g1", "Travel");
const LibraryGroupResponse work = libGroup("g2", "Work");
const LibraryGroupResponse inbox = libGroup("g-in", "收集箱", true);

// A library with groups whose shown group's list landed with `words` words.
Facts shownGroup(qsizetype words)
{
    Facts facts;
    facts.groups = { travel, work };
    facts.groupsLoaded = true;
    facts.selectedGroupID = travel.id;
    // The rules need only the number of words, so no word list has to be made up.
    facts.currentWordCount = words;
    // Says that the whole list has arrived; a count alone can also come from a partial one, and
    // the selection rules tell the two apart.
    facts.isCurrentGroupLoaded = true;
    return facts;
}

TEST(LibraryScreenRules, TheContentIsTheWordsOnceThereAreGroupsAndAnEmptyLibraryOnlyOnceAListLanded)
{
    const ErrorState down = ErrorState::of(NetworkError::httpStatus(503));
    struct Case {
        const char *name;
        QList<LibraryGroupResponse> groups;
        bool loading;
        std::optional<ErrorState> error;
        bool loaded;
        Rules::Content content;
    };
    // Held groups win over loading and over a failure. Without groups, loading comes before an
    // earlier failure, the failure before emptiness, and an empty library is shown only once a
    // list has landed; otherwise it is still loading.
    const Case cases[] = {
        { "nothing yet", {}, false, std::nullopt, false, Rules::Content::loading },
        { "loading", {}, true, std::nullopt, false, Rules::Content::loading },
        { "loading after a failure", {}, true, down, false, Rules::Content::loading },
        { "failed", {}, false, down, false, Rules::Content::error },
        { "landed empty", {}, false, std::nullopt, true, Rules::Content::empty },
        { "groups", { travel }, false, std::nullopt, true, Rules::Content::words },
        { "groups held while loading", { travel }, true, std::nullopt, false, Rules::Content::words },
        { "groups held after a failed refresh", { travel }, false, down, true, Rules::Content::words },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so facts the row doesn't name keep their defaults.
        Facts facts;
        facts.groups = c.groups;
        facts.isLoadingGroups = c.loading;
        facts.groupsError = c.error;
        facts.groupsLoaded = c.loaded;
        const Rules rules(facts);
        EXPECT_EQ(rules.content(), c.content);
        // The failure shown is the group list's only while it is the content.
        EXPECT_EQ(rules.shownError(), c.content == Rules::Content::error ? down : ErrorState {});
    }
}

TEST(LibraryScreenRules, TheWordAreaShowsTheListThenTheLoadTheFailureAndEmptyOnlyForALandedList)
{
    const ErrorState down = ErrorState::of(NetworkError::timeout());
    struct Case {
        const char *name;
        std::optional<QString> selected;
        qsizetype words;
        bool loading;
        std::optional<ErrorState> error;
        bool loaded;
        Rules::WordArea area;
    };
    // Words win even with loading and a failure set beside them, so a refresh never takes a held
    // list off the screen. Without words the order is loading, failure, landed and empty; a list
    // that hasn't landed counts as loading, and so does having no group selected.
    const Case cases[] = {
        { "no group shown", std::nullopt, 0, false, std::nullopt, false, Rules::WordArea::loading },
        { "words", QStringLiteral("g1"), 3, true, down, true, Rules::WordArea::list },
        { "loading", QStringLiteral("g1"), 0, true, down, false, Rules::WordArea::loading },
        { "failed", QStringLiteral("g1"), 0, false, down, false, Rules::WordArea::error },
        { "landed empty", QStringLiteral("g1"), 0, false, std::nullopt, true, Rules::WordArea::empty },
        { "not landed yet", QStringLiteral("g1"), 0, false, std::nullopt, false, Rules::WordArea::loading },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.groups = { travel };
        facts.selectedGroupID = c.selected;
        facts.currentWordCount = c.words;
        facts.isLoadingCurrentWords = c.loading;
        // Expected back from shownError in every row, even where the area is the list or the load,
        // so a failed refresh can be told beside the words still shown.
        facts.currentWordsError = c.error;
        facts.isCurrentGroupLoaded = c.loaded;
        const Rules rules(facts);
        EXPECT_EQ(rules.wordArea(), c.area);
        // With groups the content is the words, so the failure shown is the words' own.
        EXPECT_EQ(rules.shownError(), c.error.value_or(ErrorState {}));
    }
}

// The system group never counts: it has a chip of its own.
TEST(LibraryScreenRules, TheGroupChipCountsTheNonSystemGroups)
{
    struct Case {
        const char *name;
        QList<LibraryGroupResponse> groups;
        Rules::GroupChip chip;
    };
    // The rows come in pairs, without and with the inbox, and both give the same chip: none for 0
    // groups, single for 1, dropdown for 2.
    const Case cases[] = {
        { "no groups", {}, Rules::GroupChip::none },
        { "only the inbox", { inbox }, Rules::GroupChip::none },
        { "one group", { travel }, Rules::GroupChip::single },
        { "the inbox and one group", { inbox, travel }, Rules::GroupChip::single },
        { "two groups", { travel, work }, Rules::GroupChip::dropdown },
        { "the inbox and two groups", { inbox, travel, work }, Rules::GroupChip::dropdown },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts;
        facts.groups = c.groups;
        EXPECT_EQ(Rules(facts).groupChip(), c.chip);
    }
}

TEST(LibraryScreenRules, SelectionIsOfferedOverShownWordsAndAllSelectedNeedsTheWholeLandedList)
{
    struct Case {
        const char *name;
        qsizetype words;
        bool landed;
        bool selecting;
        qsizetype selected;
        bool offersSelect;
        bool allSelected;
        QString title;
    };
    // The offer to select ends once selecting. Three selected of three count as all only if the
    // list has landed, since more words may follow a first screenful. With no words, 0 of 0 is not
    // all. The title depends on the number alone: 0 keeps the prompt, even while selecting, and 2
    // gives the count.
    const Case cases[] = {
        { "no words", 0, true, false, 0, false, false, QStringLiteral("选择词语") },
        { "words", 3, true, false, 0, true, false, QStringLiteral("选择词语") },
        { "selecting, none yet", 3, true, true, 0, false, false, QStringLiteral("选择词语") },
        { "selecting some", 3, true, true, 2, false, false, QStringLiteral("已选 2 个") },
        { "selecting all", 3, true, true, 3, false, true, QStringLiteral("已选 3 个") },
        { "all of a first screenful", 3, false, true, 3, false, false, QStringLiteral("已选 3 个") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Facts facts = shownGroup(c.words);
        facts.isCurrentGroupLoaded = c.landed;
        facts.isSelecting = c.selecting;
        facts.selectedCount = c.selected;
        const Rules rules(facts);
        EXPECT_EQ(rules.offersSelect(), c.offersSelect);
        EXPECT_EQ(rules.allSelected(), c.allSelected);
        // Facts hold the count as qsizetype, while the rules hand it out as an int.
        EXPECT_EQ(rules.selectedCount(), int(c.selected));
        EXPECT_EQ(rules.selectionTitle(), c.title);
    }
    // Three words but no groups: the content is then not the words, so there is nothing on screen
    // to select from.
    Facts noGroups = shownGroup(3);
    noGroups.groups.clear();
    EXPECT_FALSE(Rules(noGroups).offersSelect());
}

TEST(LibraryScreenRules, TitlesNameTheShownGroupOrAFallbackAndMoveTargetsLeaveItOut)
{
    Facts facts = shownGroup(0);
    facts.groups = { inbox, travel, work };
    facts.selectedCount = 2;
    Rules rules(facts);
    EXPECT_EQ(rules.batchRemoveTitle(), QStringLiteral("从「Travel」移除 2 个词？"));
    EXPECT_EQ(rules.emptyGroupTitle(), QStringLiteral("「Travel」还没有词"));
    // The shown group is left out, as moving there would change nothing; the inbox stays a target,
    // and the order is that of the facts.
    EXPECT_EQ(libGroupIDs(rules.moveTargets()), (QStringList { "g-in", "g2" }));

    // An id that none of the groups has, as when the shown group was deleted meanwhile.
    facts.selectedGroupID = QStringLiteral("gone");
    facts.selectedCount = 1;
    // Built again after the facts change, so the answers below belong to the new facts.
    rules = Rules(facts);
    EXPECT_EQ(rules.batchRemoveTitle(), QStringLiteral("从「词库」移除 1 个词？"));
    // The two titles use different fallback names, so they can't share one text.
    EXPECT_EQ(rules.emptyGroupTitle(), QStringLiteral("「这个词库」还没有词"));
    // With no match among the groups nothing is left out, and all three remain as targets; the
    // same holds below with no selection.
    EXPECT_EQ(libGroupIDs(rules.moveTargets()), (QStringList { "g-in", "g1", "g2" }));

    facts.selectedGroupID.reset();
    EXPECT_EQ(Rules(facts).moveTargets().size(), 3);
}

TEST(LibraryScreenRules, ShownGathersEveryResultSoOneChangeMakesItDiffer)
{
    const Rules::Shown before = Rules(shownGroup(3)).shown();
    // Equal facts built separately give equal bundles, so comparing two of them tells whether
    // there is anything new to show.
    EXPECT_EQ(before, Rules(shownGroup(3)).shown());
    EXPECT_EQ(before.content, Rules::Content::words);
    EXPECT_EQ(before.wordArea, Rules::WordArea::list);
    EXPECT_EQ(before.groupChip, Rules::GroupChip::dropdown);
    EXPECT_TRUE(before.offersSelect);
    // The facts hold Travel and Work without the inbox, and Travel is the one shown, which leaves
    // g2.
    EXPECT_EQ(libGroupIDs(before.moveTargets), QStringList { "g2" });
    Facts selecting = shownGroup(3);
    // The only fact changed. It takes back the offer to select, which is enough to make the
    // bundles differ.
    selecting.isSelecting = true;
    EXPECT_NE(Rules(selecting).shown(), before);
    // Tabs and line breaks go at both ends along with spaces, while the space inside the name
    // stays.
    EXPECT_EQ(Rules::trimmedName(QStringLiteral(" \tRoad trip \n")), QStringLiteral("Road trip"));
}

} // namespace
} // namespace lexo::test
