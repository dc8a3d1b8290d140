/*
 * Runs the harness's shares object against the fake api: creating share links, then importing a
 * shared group. createShare reports failure by returning false, while importShare lets the error
 * reach its caller. A successful import refreshes the model's groups, then selects and loads the
 * target group.
 */
#include "LexoFeatures/Library/LibraryFakes.h"

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

TEST(LibrarySharing, ASingleUseShareAllowsOneImportAndALongLivedOneNoLimit)
{
    for (const bool singleUse : { true, false }) {
        LibraryHarness h;
        EXPECT_TRUE(await(h.shares.createShare(QStringLiteral("g1"), singleUse)));
        // The outer optional tells whether a request was made at all, the inner one holds the
        // limit, and an empty inner one means no limit. This must hold before the value is
        // dereferenced.
        ASSERT_TRUE(h.api.lastMaxImports);
        EXPECT_EQ(*h.api.lastMaxImports, singleUse ? std::optional<qint64>(1) : std::nullopt);
    }
}

TEST(LibrarySharing, AFailedShareShowsOneToastOnlyWithAFeedbackCenter)
{
    for (const bool withFeedback : { true, false }) {
        LibraryHarness h(true, true, withFeedback);
        // Even a cancelled request counts as a failure here and shows the toast.
        h.api.failures.insert(QStringLiteral("createShare"), NetworkError::cancelled().clone());
        EXPECT_FALSE(await(h.shares.createShare(QStringLiteral("g1"), false)));
        EXPECT_EQ(libFeedbackMessages(h.feedback),
            withFeedback ? QStringList { QStringLiteral("分享链接生成失败，请稍后重试") } : QStringList {});
    }
}

TEST(LibrarySharing, AnImportSelectsAndLoadsTheTargetGroupAndAFailedOneChangesNothing)
{
    LibraryHarness h;
    const LibraryGroupResponse shown = libGroup(QStringLiteral("g1"), QStringLiteral("Mine"));
    h.api.groups = { shown };
    await(h.model.refreshGroups());
    h.model.selectGroup(shown.id);
    ASSERT_TRUE(settle());

    h.api.failures.insert(QStringLiteral("importShare"), NetworkError::httpStatus(404).clone());
    EXPECT_THROW(await(h.shares.importShare(QStringLiteral("BAD"))), NetworkError);
    EXPECT_EQ(libGroupIDs(h.model.groups()), QStringList { shown.id });
    EXPECT_EQ(h.model.selectedGroupID(), shown.id);

    h.api.failures.clear();
    // The new group exists only on the fake server so far, so the model can learn of "g2" only
    // through the import.
    h.api.groups.append(libGroup(QStringLiteral("g2"), QStringLiteral("Shared")));
    h.api.words.insert(QStringLiteral("g2"), { libWord(QStringLiteral("w")) });
    h.api.importResult.targetGroupId = QStringLiteral("g2");
    // A group imported before is still selected and loaded.
    h.api.importResult.alreadyImported = true;
    await(h.shares.importShare(QStringLiteral("CODE")));
    EXPECT_EQ(h.model.selectedGroupID(), QStringLiteral("g2"));
    EXPECT_EQ(libIDs(h.model.currentWords()), QStringList { QStringLiteral("w") });
}

TEST(LibrarySharing, AnImportThatResumesAfterSignOutShowsNothing)
{
    LibraryHarness h;
    h.api.groups = { libGroup(QStringLiteral("g2"), QStringLiteral("Shared")) };
    h.api.importResult.targetGroupId = QStringLiteral("g2");
    h.api.gates.insert(QStringLiteral("importShare"), LibraryGate {});
    QCoro::Task<ShareImportResult> importing = h.shares.importShare(QStringLiteral("CODE"));
    // Runs the import up to the closed gate, so the sign-out falls in the middle of it.
    ASSERT_TRUE(settle());
    await(h.model.resetForSignOut());
    h.api.gates[QStringLiteral("importShare")].release();
    (void)await(std::move(importing));
    // The fake still offers "g2", so a late refresh or selection would show up here.
    EXPECT_TRUE(h.model.groups().isEmpty());
    EXPECT_FALSE(h.model.selectedGroupID());
}

} // namespace
} // namespace lexo::test
