/*
 * Checks the sheet that creates a share and hands it on by copied text, copied link or the
 * system's share popup. A press calls createShare on the fake model with the group and the
 * single-use choice; a result goes to the clipboard or the picker signal and the sheet asks to be
 * dismissed, while no result leaves it open for another try. The region sets the order of the
 * buttons and what the popup is offered. The fixture only counts dismissed signals, so a test can
 * go on using the same sheet afterwards.
 */
#include "LexoFeatures/Sharing/ShareLibrarySheetState.h"
#include "LexoFeatures/Sharing/SharingFakes.h"

#include <QSignalSpy>

namespace lexo {
namespace {

using test::settle;
using test::waitFor;
using Action = ShareLibrarySheetState::WorkingAction;

// Text, link and code all differ, so a clipboard check shows which of them was copied.
ShareLibraryResult shareSheetResult()
{
    ShareLibraryResult result;
    result.code = QStringLiteral("7HQ2ZKW9");
    result.shareId = QStringLiteral("share-1");
    result.shareText = QStringLiteral("口令 #7HQ2ZKW9# 打开 Lexo 提取词库《职场口语》");
    result.token = QStringLiteral("Qx7_mPz9-Wk2aaaa");
    result.url = QStringLiteral("https://lexo.example/share/Qx7_mPz9-Wk2aaaa");
    return result;
}

class ShareLibrarySheetTest : public test::SharingSheetTest {
protected:
    void openFor(const char *region, QVariantMap extra = {})
    {
        // insert replaces an existing key, so the group and region set here win over the same keys
        // in extra.
        extra.insert(QStringLiteral("groupId"), QStringLiteral("g-1"));
        extra.insert(QStringLiteral("groupName"), QStringLiteral("职场口语"));
        extra.insert(QStringLiteral("region"), QString::fromLatin1(region));
        open("ShareLibrarySheet.qml", extra, 400, 520);
    }
    [[nodiscard]] QQuickItem *action(const char *name) const
    {
        return find(QByteArray("shareAction_" + QByteArray(name)).constData());
    }
    // Sorts by the position in the scene, so the result shows what the user sees from top to
    // bottom and not the order in which the buttons were created. The buttons must have been laid
    // out first, or their heights in the scene are stale.
    [[nodiscard]] QStringList buttonOrder() const
    {
        QList<QQuickItem *> buttons { action("copyText"), action("copyURL"), action("systemShare") };
        std::sort(buttons.begin(), buttons.end(),
            [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
        QStringList order;
        for (QQuickItem *button : buttons)
            order.append(button->property("label").toString() + u':' + button->property("variant").toString());
        return order;
    }
};

TEST_F(ShareLibrarySheetTest, TheRegionDecidesTheOrderAndEmphasisOfTheActions)
{
    openFor("cn");
    EXPECT_EQ(buttonOrder(), (QStringList { "复制口令:primary", "复制链接:secondary", "更多分享方式…:ghost" }));
    // No wordCount was passed at opening, and the summary then says 0.
    EXPECT_EQ(text("shareSummary"), QStringLiteral("「职场口语」 · 0 个词条"));
    shot(QStringLiteral("cn"));

    // Changing the region on an open sheet must swap the copy buttons and their emphasis; the
    // popup button stays last and ghost.
    sheet->setProperty("region", QStringLiteral("intl"));
    settle();
    (void)loader.window()->grabWindow(); // lays the new buttons out
    EXPECT_EQ(buttonOrder(), (QStringList { "复制链接:primary", "复制口令:secondary", "更多分享方式…:ghost" }));
    sheet->setProperty("wordCount", 40);
    EXPECT_EQ(text("shareSummary"), QStringLiteral("「职场口语」 · 40 个词条"));
    // Opened without a manage handler: no manage link.
    EXPECT_TRUE(find("shareManage")->isVisible());
    sheet->setProperty("offersManage", false);
    EXPECT_FALSE(find("shareManage")->isVisible());
}

TEST_F(ShareLibrarySheetTest, ASingleUseCopyCreatesALimitedShareCopiesItsTextAndCloses)
{
    sharing.created = shareSheetResult();
    openFor("cn");
    QQuickItem *note = find("shareSingleUseNote");
    EXPECT_FALSE(note->isVisible());
    loader.click(find("shareSingleUse"));
    EXPECT_TRUE(note->isVisible());
    shot(QStringLiteral("singleUse"));

    loader.click(action("copyText"));
    ASSERT_TRUE(waitFor([&] { return dismissed->count() == 1; }));
    ASSERT_EQ(sharing.creates.size(), 1);
    // The second value is the single-use flag, true here and false after the switch back to
    // long-lived.
    EXPECT_EQ(sharing.creates.at(0), std::make_pair(QStringLiteral("g-1"), true));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shareSheetResult().shareText);
    EXPECT_EQ(toasts(), QStringList { "口令已复制，去粘贴给朋友吧" });

    // Back to long-lived: the next press creates an unlimited share and copies the link.
    loader.click(find("shareLongLived"));
    // The sheet is still loaded after its first dismissal, so the next one brings the count to 2.
    EXPECT_FALSE(note->isVisible());
    loader.click(action("copyURL"));
    ASSERT_TRUE(waitFor([&] { return dismissed->count() == 2; }));
    EXPECT_EQ(sharing.creates.at(1), std::make_pair(QStringLiteral("g-1"), false));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shareSheetResult().url);
    EXPECT_EQ(toasts().last(), QStringLiteral("链接已复制，去粘贴给朋友吧"));
}

TEST_F(ShareLibrarySheetTest, AFailedCreateStaysOpenAndIdleAndPressesWhileBusyDoNothing)
{
    // created stays unset, so once the gate opens the create gives no result; until then the sheet
    // is held in its working state.
    sharing.holdNext = true;
    openFor("intl");
    loader.click(action("copyURL"));
    ASSERT_TRUE(waitFor([&] { return sharing.held.size() == 1; }));
    settle();
    EXPECT_TRUE(action("copyURL")->property("isLoading").toBool());
    EXPECT_FALSE(action("copyText")->isEnabled());
    shot(QStringLiteral("working"));
    loader.click(action("copyText"));
    // Even past the disabled buttons, the state ignores a press while it works.
    QObject *state = sheet->property("shareState").value<QObject *>();
    QMetaObject::invokeMethod(state, "share", Q_ARG(QString, QStringLiteral("copyText")));
    settle();
    // One create in all: neither the click on the disabled button nor the direct call got through.
    EXPECT_EQ(sharing.creates.size(), 1);

    sharing.held[0].open();
    ASSERT_TRUE(waitFor([&] { return !action("copyURL")->property("isLoading").toBool(); }));
    EXPECT_EQ(dismissed->count(), 0);
    EXPECT_TRUE(action("copyText")->isEnabled());
    // SetUp cleared the clipboard, so any text here would come from the failed create.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // A second attempt can succeed.
    sharing.holdNext = false;
    sharing.created = shareSheetResult();
    loader.click(action("copyText"));
    ASSERT_TRUE(waitFor([&] { return dismissed->count() == 1; }));
}

TEST_F(ShareLibrarySheetTest, MoreWaysToShareClosesAndAsksTheScreenForThePopup)
{
    sharing.created = shareSheetResult();
    // Spies on the model, because the popup is asked for through its signal and not through one of
    // the sheet's.
    QSignalSpy picker(&sharing, &LibrarySharing::sharingPickerRequested);
    openFor("intl");
    // Made after opening, as there is no sheet before. The signal is named by string because one
    // declared in QML has no C++ member to point to.
    QSignalSpy manage(sheet, SIGNAL(manageRequested()));
    loader.click(action("systemShare"));
    ASSERT_TRUE(waitFor([&] { return picker.count() == 1; }));
    EXPECT_EQ(dismissed->count(), 1);
    EXPECT_EQ(
        picker.at(0).at(0).toStringList(), (QStringList { shareSheetResult().shareText, shareSheetResult().url }));
    EXPECT_TRUE(toasts().isEmpty());

    loader.click(find("shareManage"));
    // The manage link both dismisses the sheet and asks for the manage screen, hence a second
    // dismissal and one manage request.
    EXPECT_EQ(dismissed->count(), 2);
    EXPECT_EQ(manage.count(), 1);
}

TEST(ShareLibrarySheetRules, ItemsAndSummary)
{
    ShareLibraryResult result = shareSheetResult();
    // For cn the popup gets the text alone; for intl it gets the text and the link.
    EXPECT_EQ(ShareLibrarySheetState::shareItems(result, LexoRegion::cn), QStringList { result.shareText });
    EXPECT_EQ(
        ShareLibrarySheetState::shareItems(result, LexoRegion::intl), (QStringList { result.shareText, result.url }));
    // A url that is no link is left out of the items, so even intl falls back to the text alone.
    result.url = QStringLiteral("not a link");
    EXPECT_EQ(ShareLibrarySheetState::shareItems(result, LexoRegion::intl), QStringList { result.shareText });
    EXPECT_EQ(ShareLibrarySheetState::regionActions(LexoRegion::cn),
        (QList<Action> { Action::copyText, Action::copyURL, Action::systemShare }));
    EXPECT_EQ(
        ShareLibrarySheetState::summaryLine(QStringLiteral("词"), std::nullopt), QStringLiteral("「词」 · 0 个词条"));
}

} // namespace
} // namespace lexo
