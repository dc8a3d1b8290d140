/*
 * Checks the list of the user's own shares, first the text rules as plain static calls, then the
 * loaded sheet through loading, revoking, failing and retrying. The fake client reads its script
 * only after a held call is let go, so a test can stop the sheet in the middle of a request, look
 * at it, change the answer and then open the gate. Gates are numbered in the order the calls were
 * held. A successful revoke is followed by a reload, so one revoke uses two of them.
 */
#include "LexoFeatures/Sharing/ManageSharesSheetState.h"
#include "LexoFeatures/Sharing/SharingFakes.h"
#include "support/LogCapture.h"

namespace lexo {
namespace {

using test::settle;
using test::waitFor;

// The token, link and library name are built from the id, which lets a test tell which value the
// sheet used: share "c" has the token tok-c and the name ending in " c".
ShareMineItem manageMineItem(const char *id, std::optional<QString> code, const char *status,
    std::optional<double> maxImports, double imports = 0, double views = 0)
{
    ShareMineItem item;
    item.shareId = QString::fromLatin1(id);
    item.code = std::move(code);
    item.status = QString::fromLatin1(status);
    item.maxImports = maxImports;
    item.importCount = imports;
    item.viewCount = views;
    item.libraryName = QStringLiteral("职场口语 ") + item.shareId;
    item.token = QStringLiteral("tok-") + item.shareId;
    item.url = QStringLiteral("https://lexo.example/share/tok-") + item.shareId;
    item.createdAt = QStringLiteral("2024-05-01T08:00:00.000Z");
    return item;
}

TEST(ManageSharesRules, CodeAndCountsLines)
{
    struct Case {
        ShareMineItem share;
        QString codeLine;
        QString countsLine;
    };
    // Each case pins one branch. A limit of 1 adds the single-use note while a limit of 5 adds
    // nothing, 1.9 imports are shown as 1, a missing code gives the old-link line, and "frozen"
    // stands for a status the sheet doesn't know.
    const QList<Case> cases = {
        { manageMineItem("a", QStringLiteral("7HQ2ZKW9"), "active", 1, 1.9, 40), "#7HQ2ZKW9# · 仅限 1 次",
            "分享中 · 提取 1 · 浏览 40" },
        { manageMineItem("b", QStringLiteral("7HQ2ZKW9"), "exhausted", 5), "#7HQ2ZKW9#",
            "已达提取上限 · 提取 0 · 浏览 0" },
        { manageMineItem("c", std::nullopt, "revoked", std::nullopt, 3, 10), "（旧链接 · 无口令）",
            "已撤销 · 提取 3 · 浏览 10" },
        { manageMineItem("d", QStringLiteral("AAAA2222"), "expired", std::nullopt), "#AAAA2222#",
            "已过期 · 提取 0 · 浏览 0" },
        { manageMineItem("e", QStringLiteral("AAAA2222"), "frozen", std::nullopt), "#AAAA2222#",
            "未知状态 · 提取 0 · 浏览 0" },
    };
    // The capture has to be in place before the first countsLine call, since the unknown status is
    // logged at its first use and not again.
    test::LogCapture log;
    for (const Case &c : cases) {
        EXPECT_EQ(ManageSharesSheetState::codeLine(c.share), c.codeLine);
        EXPECT_EQ(ManageSharesSheetState::countsLine(c.share), c.countsLine);
    }
    // The unknown value reaches the log once, however often its row is drawn.
    EXPECT_EQ(ManageSharesSheetState::countsLine(cases.at(4).share), QStringLiteral("未知状态 · 提取 0 · 浏览 0"));
    EXPECT_EQ(log.count(QStringLiteral("Share status not known · frozen"), QStringLiteral("lexo.app")), 1);
    // The code is the reference when there is one; an old link without a code falls back to its
    // token.
    EXPECT_EQ(ManageSharesSheetState::shareReference(cases.at(0).share), QStringLiteral("7HQ2ZKW9"));
    EXPECT_EQ(ManageSharesSheetState::shareReference(cases.at(2).share), QStringLiteral("tok-c"));
}

class ManageSharesSheetTest : public test::SharingSheetTest {
protected:
    void openSheet() { open("ManageSharesSheet.qml", {}, 440, 460); }
    // Part names such as shareRowCode repeat in every row, so the row is found by its id first and
    // the part searched inside it.
    [[nodiscard]] QQuickItem *rowPart(const char *id, const char *part) const
    {
        QQuickItem *row = find(QByteArray("shareRow_" + QByteArray(id)).constData());
        return row ? row->findChild<QQuickItem *>(QString::fromLatin1(part)) : nullptr;
    }
    [[nodiscard]] bool confirmationOpen() const
    {
        return find<QObject>("revokeConfirmation")->property("visible").toBool();
    }
};

TEST_F(ManageSharesSheetTest, TheListShowsEachShareAndOnlyActiveOnesCanBeRevoked)
{
    // Set before the sheet opens, so that the first load stops at gate 0 and the spinner can be
    // seen.
    sharing.client.holdNext = true;
    openSheet();
    ASSERT_TRUE(waitFor([&] { return sharing.client.held.size() == 1; }));
    EXPECT_TRUE(find("manageSpinner")->isVisible());
    shot(QStringLiteral("loading"));

    // mine can still be filled here because the held fetch reads it after its gate opens. Without
    // it the load would fail.
    sharing.client.mine = ShareMineResult { { manageMineItem("a", QStringLiteral("7HQ2ZKW9"), "active", 1, 1.9, 40),
        manageMineItem("b", std::nullopt, "frozen", std::nullopt, 2, 3),
        manageMineItem("c", QStringLiteral("BBBB2222"), "active", 5) } };
    sharing.client.holdNext = false;
    sharing.client.held[0].open();
    ASSERT_TRUE(waitFor([&] { return !find("manageSpinner")->isVisible(); }));
    settle();
    EXPECT_EQ(rowPart("a", "shareRowCode")->property("text").toString(), QStringLiteral("#7HQ2ZKW9# · 仅限 1 次"));
    EXPECT_EQ(rowPart("a", "shareRowCounts")->property("text").toString(), QStringLiteral("分享中 · 提取 1 · 浏览 40"));
    EXPECT_EQ(rowPart("c", "shareRowCode")->property("text").toString(), QStringLiteral("#BBBB2222#"));
    EXPECT_EQ(
        rowPart("b", "shareRowCounts")->property("text").toString(), QStringLiteral("未知状态 · 提取 2 · 浏览 3"));
    EXPECT_TRUE(rowPart("a", "shareRowRevoke")->isVisible());
    // The unknown status "frozen" counts as not active, so its row offers no revoke button.
    EXPECT_FALSE(rowPart("b", "shareRowRevoke")->isVisible());
    // The divider belongs to the top of a row, so the first row has none.
    EXPECT_FALSE(rowPart("a", "shareRowDivider")->isVisible());
    EXPECT_TRUE(rowPart("b", "shareRowDivider")->isVisible());
    // Three rows fit: no scroll bar.
    EXPECT_FALSE(find("manageScrollBar")->isVisible());
    shot(QStringLiteral("list"));

    // "取消" sends nothing.
    loader.click(rowPart("a", "shareRowRevoke"));
    ASSERT_TRUE(waitFor([&] { return confirmationOpen(); }));
    EXPECT_EQ(text("revokeConfirmation:title"), QStringLiteral("撤销「职场口语 a」的分享？"));
    shot(QStringLiteral("confirm"));
    loader.click(loader.find<QQuickItem>(QStringLiteral("revokeConfirmation:取消")));
    ASSERT_TRUE(waitFor([&] { return !confirmationOpen(); }));
    settle();
    // Checked after settling, so that a revoke sent late would also be caught.
    EXPECT_TRUE(sharing.client.revoked.isEmpty());

    // Revoking: the row spins and every revoke button waits until the reload has ended.
    sharing.client.holdNext = true;
    loader.click(rowPart("c", "shareRowRevoke"));
    ASSERT_TRUE(waitFor([&] { return confirmationOpen(); }));
    loader.click(loader.find<QQuickItem>(QStringLiteral("revokeConfirmation:撤销分享")));
    ASSERT_TRUE(waitFor([&] { return sharing.client.held.size() == 2; }));
    // What is sent is the share's code, not its id "c".
    EXPECT_EQ(sharing.client.revoked, QStringList { "BBBB2222" });
    settle();
    EXPECT_TRUE(rowPart("c", "shareRowRevoke")->property("isLoading").toBool());
    EXPECT_FALSE(rowPart("a", "shareRowRevoke")->isEnabled());
    shot(QStringLiteral("revoking"));

    // Index 2 is share "c". The change is made before the reload reads mine, so the row comes back
    // as revoked.
    sharing.client.mine->shares[2].status = QStringLiteral("revoked");
    sharing.client.held[1].open();
    // Opening gate 1 ends the revoke; the toast appears and the reload then stops at gate 2, which
    // leaves the row still spinning.
    ASSERT_TRUE(waitFor([&] { return sharing.client.held.size() == 3; }));
    EXPECT_EQ(toasts(), QStringList { "已撤销 · 旧口令不再可用" });
    settle();
    EXPECT_TRUE(rowPart("c", "shareRowRevoke")->property("isLoading").toBool());
    sharing.client.held[2].open();
    ASSERT_TRUE(waitFor([&] { return !rowPart("c", "shareRowRevoke")->isVisible(); }));
    EXPECT_TRUE(rowPart("a", "shareRowRevoke")->isEnabled());
    EXPECT_EQ(rowPart("c", "shareRowCounts")->property("text").toString(), QStringLiteral("已撤销 · 提取 0 · 浏览 0"));
}

TEST_F(ManageSharesSheetTest, TheScrollBarShowsOnlyWhileTheRowsOverflow)
{
    ShareMineResult mine;
    for (int i = 0; i < 9; ++i)
        mine.shares.append(manageMineItem(QByteArray::number(i).constData(), QStringLiteral("AAAA2222"), "active", 1));
    // Nine rows don't fit the same 460-high sheet that shows three without a scroll bar.
    sharing.client.mine = mine;
    openSheet();
    ASSERT_TRUE(waitFor([&] { return find("manageList")->isVisible(); }));
    settle();
    EXPECT_TRUE(find("manageScrollBar")->isVisible());
}

TEST_F(ManageSharesSheetTest, AFailedRevokeShowsTheErrorUntilARetryLoads)
{
    sharing.client.mine = ShareMineResult { { manageMineItem("a", std::nullopt, "active", std::nullopt) } };
    sharing.client.failRevoke = true;
    openSheet();
    ASSERT_TRUE(waitFor([&] { return rowPart("a", "shareRowRevoke") != nullptr; }));
    settle();
    loader.click(rowPart("a", "shareRowRevoke"));
    ASSERT_TRUE(waitFor([&] { return confirmationOpen(); }));
    loader.click(loader.find<QQuickItem>(QStringLiteral("revokeConfirmation:撤销分享")));
    ASSERT_TRUE(waitFor([&] { return find("manageError")->isVisible(); }));
    // This share has no code, so the token is sent. The fake records it before throwing its 500.
    EXPECT_EQ(sharing.client.revoked, QStringList { "tok-a" });
    EXPECT_EQ(text("manageErrorText"), QStringLiteral("撤销失败，请稍后重试"));
    EXPECT_FALSE(find("manageList")->isVisible());
    EXPECT_TRUE(toasts().isEmpty());
    shot(QStringLiteral("revokeFailed"));

    // An empty result is a successful load with no shares, unlike an unset mine, which throws.
    // failRevoke is still true, so a retry that repeated the revoke would fail again.
    sharing.client.mine = ShareMineResult {};
    loader.click(find("manageRetry"));
    ASSERT_TRUE(waitFor([&] { return find("manageEmpty")->isVisible(); }));
    EXPECT_FALSE(find("manageError")->isVisible());
    shot(QStringLiteral("empty"));
}

TEST_F(ManageSharesSheetTest, AFailedLoadOffersARetry)
{
    openSheet();
    // mine was left unset, so the first load throws noConnection.
    ASSERT_TRUE(waitFor([&] { return find("manageError")->isVisible(); }));
    EXPECT_EQ(text("manageErrorText"), QStringLiteral("加载分享列表失败，请稍后重试"));
    // Told in the sheet's own words, the failure keeps its cause's code.
    const auto *state = qobject_cast<ManageSharesSheetState *>(sheet->property("manageState").value<QObject *>());
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->error());
    EXPECT_EQ(state->error()->code, ErrorState::of(NetworkError::noConnection()).code);
    EXPECT_TRUE(state->error()->hint.isEmpty());
    loader.click(find("manageHeader:action"));
    EXPECT_EQ(dismissed->count(), 1);
}

} // namespace
} // namespace lexo
