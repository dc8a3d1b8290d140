#include "LexoFeatures/Library/LibraryScreenState.h"
#include "LexoFeatures/Library/LibraryFakes.h"

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

struct ScreenFixture {
    ScreenFixture()
    {
        h.api.groups = { group };
        await(h.model.refreshGroups());
        state.setViewModel(&h.model);
    }
    LibraryHarness h;
    LibraryGroupResponse group = libGroup("g1", "Travel");
    LibraryScreenState state;
};

TEST(LibraryScreenState, RenameSendsOnlyAChangedTrimmedNameAndAlwaysCloses)
{
    struct Case {
        const char *name;
        QString typed;
        QStringList calls;
    };
    const QList<Case> cases = {
        { "same name", QStringLiteral("  Travel "), {} },
        { "blank", QStringLiteral("  \n"), {} },
        { "padded new name", QStringLiteral("  Road trip  "), { "updateGroup:g1" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        f.state.beginRename(LibraryViewModel::groupValue(f.group));
        EXPECT_EQ(f.state.property("renameName").toString(), QStringLiteral("Travel"));
        f.state.setProperty("renameName", c.typed);
        f.h.api.calls.clear();
        await(f.state.runSubmitRename());
        EXPECT_EQ(f.h.api.calls, c.calls);
        EXPECT_FALSE(f.state.renamingGroup().isValid());
    }
    ScreenFixture f;
    f.state.beginRename(LibraryViewModel::groupValue(f.group));
    f.state.setProperty("renameName", QStringLiteral(" Road trip "));
    await(f.state.runSubmitRename());
    EXPECT_EQ(f.h.model.groups().first().name, QStringLiteral("Road trip"));
}

TEST(LibraryScreenState, CreateFailuresStayInTheSheetWithTheirMessage)
{
    struct Case {
        const char *name;
        std::function<void(LibFakeApi &)> fail;
        QString expected;
    };
    const QList<Case> cases = {
        { "lexo error",
            [](LibFakeApi &api) { api.failures.insert("createGroup", NetworkError::httpStatus(503).clone()); },
            NetworkError::httpStatus(503).userMessage() },
        { "foreign failure", [](LibFakeApi &api) { api.foreignFailures.append("createGroup"); },
            QStringLiteral("创建失败，请重试") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFixture f;
        c.fail(f.h.api);
        f.state.openCreateSheet();
        f.state.setProperty("newGroupName", QStringLiteral(" New "));
        await(f.state.runSubmitCreate());
        EXPECT_EQ(f.state.createError(), c.expected);
        EXPECT_TRUE(f.state.property("showingCreateSheet").toBool());
        EXPECT_FALSE(f.state.creatingGroup());
        EXPECT_EQ(f.h.api.calls.filter("createGroup"), QStringList { "createGroup:New" });
    }
}

TEST(LibraryScreenState, MutationFailuresBecomeOneMessage)
{
    ScreenFixture f;
    EXPECT_FALSE(await(f.state.runMutation([]() -> QCoro::Task<> {
        throw std::runtime_error("boom");
        co_return;
    })));
    EXPECT_EQ(f.state.property("mutationError").toString(), QStringLiteral("操作没有完成，请重试"));
    EXPECT_FALSE(await(f.state.runMutation([]() -> QCoro::Task<> {
        NetworkError::timeout().raise();
        co_return;
    })));
    EXPECT_EQ(f.state.property("mutationError").toString(), NetworkError::timeout().userMessage());
    EXPECT_TRUE(await(f.state.runMutation([]() -> QCoro::Task<> { co_return; })));
}

TEST(LibraryScreenState, TheBatchRemoveTitleNamesTheGroupOrTheFallbackAndTheCount)
{
    ScreenFixture f;
    f.h.model.selectGroup("g1");
    ASSERT_TRUE(settle());
    f.h.model.enterSelection(QStringLiteral("w1"));
    f.h.model.toggleSelection(QStringLiteral("w2"));
    EXPECT_EQ(f.state.batchRemoveTitle(), QStringLiteral("从「Travel」移除 2 个词？"));
    f.h.model.selectGroup("gone");
    f.h.model.enterSelection(QStringLiteral("w1"));
    EXPECT_EQ(f.state.batchRemoveTitle(), QStringLiteral("从「词库」移除 1 个词？"));
    ASSERT_TRUE(settle());
}

TEST(LibraryScreenState, MovePickersOfferEveryGroupButTheShownOneAndCloseOnCancel)
{
    ScreenFixture f;
    const LibraryGroupResponse inbox = libGroup("g-in", "收集箱", true);
    const LibraryGroupResponse other = libGroup("g2", "Work");
    f.h.api.groups = { f.group, inbox, other };
    await(f.h.model.refreshGroups());
    const auto offered = [&f](GroupPickerSheetState *picker) { return libGroupIDs(picker->groups()); };
    f.h.model.selectGroup("g1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(offered(f.state.movePicker()), (QStringList { "g-in", "g2" }));
    EXPECT_EQ(offered(f.state.batchMovePicker()), (QStringList { "g-in", "g2" }));
    EXPECT_FALSE(f.state.movePicker()->createOffered());
    f.h.model.selectGroup("g-in");
    ASSERT_TRUE(settle());
    EXPECT_EQ(offered(f.state.movePicker()), (QStringList { "g1", "g2" }));

    f.state.setProperty("movingWordID", QStringLiteral("w1"));
    f.state.movePicker()->cancel();
    EXPECT_EQ(f.state.property("movingWordID").toString(), QString());
    f.state.setProperty("showingBatchMoveSheet", true);
    f.state.batchMovePicker()->cancel();
    EXPECT_FALSE(f.state.property("showingBatchMoveSheet").toBool());
    EXPECT_TRUE(f.h.api.calls.filter("move").isEmpty());
}

} // namespace
} // namespace lexo::test
