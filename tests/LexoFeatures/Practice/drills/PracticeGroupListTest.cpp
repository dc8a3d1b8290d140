/*
 * Checks that the list finds its selected name by looking up the selected id among the groups it
 * currently holds, so groups and selection may arrive in either order. An id that no listed group
 * has stays selected but gives no name. The second test covers the results of the setters, which
 * report true when the new value differs from the stored one and false otherwise.
 */
#include "LexoFeatures/Practice/drills/PracticeGroupList.h"

#include "support/fakes/LibFakeApi.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::libGroup;

TEST(PracticeGroupListTest, TheSelectedNameIsTheListedGroupsWhateverCameFirst)
{
    const struct {
        const char *name;
        bool groupsFirst;
        std::optional<QString> selected;
        std::optional<QString> expected;
    } cases[] = {
        { "listed, groups first", true, QStringLiteral("g2"), QStringLiteral("乙") },
        { "listed, selection first", false, QStringLiteral("g2"), QStringLiteral("乙") },
        { "not listed", true, QStringLiteral("gone"), std::nullopt },
        { "nothing selected", true, std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so that groups or a selection left by the previous one cannot
        // satisfy the next.
        PracticeGroupList list;
        const QList<LibraryGroupResponse> groups { libGroup(QStringLiteral("g1"), QStringLiteral("甲")),
            libGroup(QStringLiteral("g2"), QStringLiteral("乙")) };
        if (c.groupsFirst)
            list.setGroups(groups);
        list.select(c.selected);
        if (!c.groupsFirst)
            list.setGroups(groups);
        EXPECT_EQ(list.selectedID(), c.selected);
        EXPECT_EQ(list.selectedName(), c.expected);
    }
}

TEST(PracticeGroupListTest, SettersSayWhetherTheValueChangedAndValuesFollowTheList)
{
    PracticeGroupList list;
    // A new list already holds no groups, so setting none is no change.
    EXPECT_FALSE(list.setGroups({}));
    EXPECT_TRUE(list.setGroups({ libGroup(QStringLiteral("g1"), QStringLiteral("甲")) }));
    // The groups are built anew with the same content: equality goes by value, not by instance.
    EXPECT_FALSE(list.setGroups({ libGroup(QStringLiteral("g1"), QStringLiteral("甲")) }));
    EXPECT_FALSE(list.select(std::nullopt));
    EXPECT_TRUE(list.select(QStringLiteral("g1")));
    EXPECT_FALSE(list.select(QStringLiteral("g1")));
    ASSERT_EQ(list.values().size(), 1);
    EXPECT_EQ(list.values().first().name(), QStringLiteral("甲"));
}

} // namespace
} // namespace lexo
