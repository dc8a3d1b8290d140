/*
 * Loads the global and the China account page in a real window, works them with mouse and
 * keyboard, and checks what is shown, what is stored and what reached the loopback server. A test
 * starts a session, opens one page and then finds its parts by object name. An action goes from
 * the page through the account model or the profile to the services, and its result comes back
 * through the page's bindings. Since animations, requests and layout all take time, tests wait for
 * a condition, settle and then polish before they read the page.
 */
#include "LexoFeatures/Accounts/AccountPagesFixture.h"

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Response = test::LoopbackServer::Response;

// One account page of either edition filling a window, counting its requests to close.
QByteArray accountPagesScene(const char *page, const char *modelType)
{
    // The QML is put together around the two names passed in: the C++ model type for the required
    // property, and the page type. Both properties are required, so the loader has to supply
    // "account" and "profile" under exactly these names. The page only signals that it wants to
    // close; the scene counts this and keeps the page, so it can still be examined afterwards.
    return QByteArray(R"(
import QtQuick
import Lexo.Features.Accounts

Item {
    id: scene

    required property )")
        + modelType + R"( account
    required property AccountProfile profile
    property int dismissals: 0

    )" + page
        + R"( {
        objectName: "page"
        anchors.fill: parent
        viewModel: scene.account
        profile: scene.profile
        ambientStyle: "solid"
        onDismissed: scene.dismissals += 1
    }
}
)";
}

// Has an e-mail address but no display name, so the header has to fall back to the address.
const IdentityUser kMailOnlyUser { QStringLiteral("user-1"), QStringLiteral("me@x.io"), std::nullopt, {}, false };

// Fixture for the page tests. The services are the first base, so they are built before the QML
// fixture and outlive the page that uses them. Call startGlobal or startChina before opening the
// page of that edition; each test loads one page.
class AccountPagesTest : public test::AccountPageServices, public test::AccountsQmlTest {
protected:
    QObject *scene = nullptr;

    // As a member this is in place before a test body loads a page.
    SingletonInstallation<AmbientPolicy> ambientPolicyInstalled { ambientPolicy };

    void openGlobalPage()
    {
        // The scene is assigned inside the assertion so that dismissals() can read its counter
        // later.
        ASSERT_NE(
            scene = loader.loadItemText(accountPagesScene("AccountDetailView", "AccountViewModel"),
                { { "account", QVariant::fromValue(&intl) }, { "profile", QVariant::fromValue(&profile) } }, 720, 640),
            nullptr);
        // Clicks, hover and focus need a window that is on screen; the polish then lays the items
        // out, so that positions are valid.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        polish();
    }
    void openChinaPage()
    {
        // Same steps as for the global page, but with the CN page type and the CN model behind
        // "account".
        ASSERT_NE(
            scene = loader.loadItemText(accountPagesScene("CnAccountDetailView", "CnAccountViewModel"),
                { { "account", QVariant::fromValue(&cn) }, { "profile", QVariant::fromValue(&profile) } }, 720, 640),
            nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        polish();
    }
    [[nodiscard]] AccountPageState *pageState() const
    {
        return qvariant_cast<AccountPageState *>(loader.find("page")->property("pageState"));
    }
    [[nodiscard]] int dismissals() const { return scene->property("dismissals").toInt(); }
    [[nodiscard]] QString avatarShown() const { return item("pageAvatar")->property("avatarID").toString(); }
    // The marker tells a hidden line from one that is visible but empty.
    [[nodiscard]] QString nameLine() const { return shows("pageNameLine") ? text("pageNameLine") : QString("<none>"); }
    [[nodiscard]] QString emailLine() const
    {
        return shows("pageEmailLine") ? text("pageEmailLine") : QString("<none>");
    }
    [[nodiscard]] QString fieldText() const { return text("nicknameField"); }
    // The avatars that carry the ring in the open picker.
    [[nodiscard]] QStringList ringed() const
    {
        // Returns a list and not a single id, so that a second ring left on by mistake makes the
        // comparison fail. An avatar whose ring item cannot be found counts as not ringed.
        QStringList found;
        for (const QString &id : AccountProfile::avatarCatalog())
            if (const auto *ring = loader.find<QQuickItem>("avatarRing:" + id); ring && ring->isVisible())
                found.append(id);
        return found;
    }
    void openPicker()
    {
        tap("avatarButton");
        // Opening takes a while, and taps on the avatars only work once the sheet is fully open.
        ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("avatarPickerSheet")); }));
        polish();
    }
    // Types into the nickname field after selecting what it holds, then presses Return.
    void submitNickname(const QString &typed)
    {
        // Existing text is removed first, so what is typed replaces the name and is not added to
        // it. The settle lets the page react, but a push still has to be awaited at the server.
        tap("nicknameField");
        loader.key(Qt::Key_A, Qt::ControlModifier);
        loader.key(Qt::Key_Delete);
        loader.type(typed);
        loader.key(Qt::Key_Return);
        test::settle();
    }
    // While a sign-out runs only the edition's controls are disabled; its end closes the page.
    void signOutWhileWorking(AccountModel &model, bool linkEnabledWhileWorking)
    {
        // Closed before the tap, so that the sign-out stops in its clean-up and the working state
        // lasts long enough to be checked.
        cleanup.gate.closed = true;
        tap("signOutButton");
        // One waiter means that the sign-out has arrived at the gate.
        ASSERT_TRUE(test::waitFor([&] { return cleanup.gate.waiting() == 1; }));
        polish();
        EXPECT_TRUE(model.isWorking());
        EXPECT_FALSE(item("signOutButton")->isEnabled());
        // The editions differ here: the global page leaves the deletion link usable, the China
        // page disables it.
        EXPECT_EQ(item("deleteLink")->isEnabled(), linkEnabledWhileWorking);
        EXPECT_TRUE(item("avatarButton")->isEnabled());
        EXPECT_TRUE(item("nicknameField")->isEnabled());
        capture("working");
        // The page must stay open until the sign-out is complete, not close on the tap.
        EXPECT_EQ(dismissals(), 0);
        cleanup.gate.open();
        ASSERT_TRUE(test::waitFor([&] { return dismissals() == 1; }));
        EXPECT_FALSE(model.isWorking());
        EXPECT_FALSE(model.isSignedIn());
    }
    void choose(const QString &alertButton)
    {
        // Buttons are named after their alert and label, such as "deleteFinalAlert:取消". The polish
        // comes first because an alert that has just opened may not have placed its buttons yet,
        // and the click goes to a position.
        polish();
        auto *button = loader.find<QQuickItem>(alertButton);
        ASSERT_NE(button, nullptr) << alertButton.toStdString();
        loader.click(button);
        test::settle();
        polish();
    }
};

TEST_F(AccountPagesTest, GlobalHeaderFollowsTheSessionAndTheStoredProfile)
{
    // The stored nickname comes first, then the display name; the avatar's text goes on to the
    // e-mail address, while the name line is hidden instead. A stored avatar id wins over the
    // default one derived from the user id. For Ann with "bottts-07" stored, avatar text, name
    // line and placeholder are all "Ann" and the avatar is the stored one.
    const struct {
        const char *name;
        std::optional<IdentityUser> user; // none: anonymous
        QString storedNickname;
        QString storedAvatar;
        QString avatar;
        QString avatarText;
        QString name_;
        QString email;
        QString placeholder;
    } cases[] = {
        { "signed in, e-mail only", kMailOnlyUser, "", "", AccountProfile::defaultAvatarID("user-1"), "me@x.io",
            "<none>", "me@x.io", "设置昵称" },
        { "signed in, display name, own avatar",
            IdentityUser { "user-2", QString("ann@x.io"), QString("Ann"), {}, false }, "", "bottts-07", "bottts-07",
            "Ann", "Ann", "ann@x.io", "Ann" },
        { "signed in, nickname wins", kMailOnlyUser, "书虫", "", AccountProfile::defaultAvatarID("user-1"), "书虫",
            "书虫", "me@x.io", "设置昵称" },
        { "anonymous", IdentityUser { "anon-1", {}, {}, {}, true }, "", "", "", "", "<none>", "<none>", "设置昵称" },
    };
    // One page throughout: the header follows every change at once.
    startGlobal(std::nullopt);
    openGlobalPage();
    EXPECT_EQ(text("pageTitle"), "账号");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(LexoSettingsKeys::nickname, c.storedNickname);
        defaults.setValue(LexoSettingsKeys::avatarId, c.storedAvatar);
        setGlobalUser(c.user);
        polish();
        EXPECT_EQ(avatarShown(), c.avatar);
        EXPECT_EQ(item("pageAvatar")->property("text").toString(), c.avatarText);
        EXPECT_EQ(nameLine(), c.name_);
        EXPECT_EQ(emailLine(), c.email);
        EXPECT_EQ(item("nicknameField")->property("placeholderText").toString(), c.placeholder);
        capture(c.name);
        openPicker();
        // Without an account there is no avatar to show, so nothing is ringed either. Otherwise
        // the ring must be on the avatar in the header, including a default that was never stored.
        EXPECT_EQ(ringed(), c.avatar.isEmpty() ? QStringList() : QStringList { c.avatar });
        if (c.storedAvatar.isEmpty() && c.user && !c.user->isAnonymous)
            capture(QString(c.name) + " picker");
        loader.key(Qt::Key_Escape);
        // The next row taps the page again, so the sheet has to be gone first.
        ASSERT_TRUE(test::waitFor([&] { return isClosed(loader.find("avatarPickerSheet")); }));
        test::settle();
    }
    // The field took the stored nickname only when the page opened.
    EXPECT_EQ(fieldText(), "");
}

TEST_F(AccountPagesTest, ChinaHeaderShowsTheMaskedNumberUnlessANicknameIsStored)
{
    // Without a nickname the masked number serves as the name line too, while the phone row shows
    // the number in either case. With no number the row shows a dash and the name line is hidden.
    // The signed-in rows share the id "cn-1" and therefore the same default avatar.
    const struct {
        const char *name;
        LexoAuthState state;
        QString storedNickname;
        QString nameLine;
        QString phone;
        bool defaultAvatar;
    } cases[] = {
        { "signed in", LexoAuthState::signedIn("cn-1", std::nullopt, QString("159****1111")), "", "159****1111",
            "159****1111", true },
        { "signed in with nickname", LexoAuthState::signedIn("cn-1", std::nullopt, QString("159****1111")), "书虫",
            "书虫", "159****1111", true },
        { "signed in without number", LexoAuthState::signedIn("cn-1"), "", "<none>", "—", true },
        { "anonymous", LexoAuthState::anonymous("anon-cn"), "", "<none>", "—", false },
    };
    startChina(LexoAuthState::signedOut());
    openChinaPage();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(LexoSettingsKeys::nickname, c.storedNickname);
        cnAuth.setState(c.state);
        test::settle();
        polish();
        EXPECT_EQ(nameLine(), c.nameLine);
        // This edition has no e-mail address to show, whatever the state.
        EXPECT_EQ(emailLine(), "<none>");
        EXPECT_EQ(item("phoneRow")->property("subtitle").toString(), c.phone);
        EXPECT_EQ(avatarShown(), c.defaultAvatar ? AccountProfile::defaultAvatarID("cn-1") : QString());
        EXPECT_EQ(item("nicknameField")->property("placeholderText").toString(), "设置昵称");
        capture(c.name);
    }
}

TEST_F(AccountPagesTest, NicknameCommitsOnlyANewTrimmedNameAndPushesIt)
{
    // Stored before the page opens, because the field takes the stored name only at that moment.
    defaults.setValue(LexoSettingsKeys::nickname, QStringLiteral("书虫"));
    startGlobal(kMailOnlyUser);
    openGlobalPage();
    ASSERT_EQ(fieldText(), "书虫");
    // The answer carries no nickname. The name just stored has to survive it, so a push must not
    // write the reply back over the local value.
    server.setHandler([](const test::LoopbackServer::Request &) { return settingsAnswer(); });

    // A blank entry puts the stored name back into the field. " 书虫 " trims to the name already
    // stored, so nothing is saved and the field keeps its spaces. " night owl " is new: field and
    // store both get the trimmed form, and one request goes out.
    const struct {
        const char *name;
        QString typed;
        QString field; // after Return
        QString stored;
        int patches; // in all so far
    } steps[] = {
        { "blank", " \t ", "书虫", "书虫", 0 },
        { "same with spaces", " 书虫 ", " 书虫 ", "书虫", 0 },
        { "new with spaces", " night owl ", "night owl", "night owl", 1 },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        submitNickname(s.typed);
        if (s.patches > 0) {
            // Only a row that should push has something to wait for; for the others the settle
            // below gives an unwanted request time to show up.
            ASSERT_TRUE(server.waitForRequests(s.patches));
        }
        test::settle();
        EXPECT_EQ(fieldText(), s.field);
        EXPECT_EQ(defaults.string(LexoSettingsKeys::nickname), s.stored);
        EXPECT_EQ(settingsPatches().size(), s.patches);
        EXPECT_EQ(nameLine(), s.stored);
    }
    // The body holds only the changed value, so a push does not overwrite the avatar or the audio
    // settings on the server.
    EXPECT_EQ(settingsPatches().first(), (QJsonObject { { "profile", QJsonObject { { "nickname", "night owl" } } } }));
    EXPECT_FALSE(shows("syncNote"));

    // Typing without Return stores nothing, also when the field loses focus.
    tap("nicknameField");
    // Leaves an uncommitted letter in the field; the tap on the avatar then takes the focus away.
    loader.type("x");
    tap("avatarButton");
    loader.key(Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(defaults.string(LexoSettingsKeys::nickname), "night owl");
    EXPECT_EQ(settingsPatches().size(), 1);
}

TEST_F(AccountPagesTest, AFailedPushShowsTheNoteUntilTheNextCommitAndAPullRedrawsTheHeader)
{
    startGlobal(kMailOnlyUser);
    openGlobalPage();
    server.enqueue(Response::json(503, R"({"success":false,"error":"down"})"));
    submitNickname("书虫");
    ASSERT_TRUE(test::waitFor([&] { return pageState()->syncFailed(); }));
    polish();
    EXPECT_TRUE(shows("syncNote"));
    EXPECT_EQ(text("syncNoteText"), "未能同步 · 本机已生效，网络恢复后再改一次即可");
    // The name is kept locally although the server refused it, just as the note tells the user.
    EXPECT_EQ(defaults.string(LexoSettingsKeys::nickname), "书虫");
    EXPECT_EQ(fieldText(), "书虫");
    capture("sync note");

    // The next commit hides the note before its own push ends. A pull answers with other values.
    server.setHandler([](const test::LoopbackServer::Request &request) {
        // Pulls and pushes are answered differently. The push is held back for 400 ms, so that the
        // note can be seen to vanish while the answer is still on its way.
        if (request.method == "GET")
            return settingsAnswer(QStringLiteral("云端名"), QStringLiteral("bottts-12"));
        Response slow = settingsAnswer();
        slow.delayMs = 400;
        return slow;
    });
    // The failed push may have been retried: wait for this push's own request, not a count.
    const int requestsBefore = server.requestCount();
    submitNickname("夜猫子");
    // Checked without waiting: the commit itself resets the flag, not the success of its push.
    EXPECT_FALSE(pageState()->syncFailed());
    EXPECT_FALSE(shows("syncNote"));
    ASSERT_TRUE(server.waitForRequests(requestsBefore + 1));
    test::settle();

    // A pull that writes the keys shows them at once; the field keeps what was typed.
    test::await(sync.hydrate());
    EXPECT_EQ(nameLine(), "云端名");
    EXPECT_EQ(avatarShown(), "bottts-12");
    // The header follows the stored values, but the field belongs to the user, and a pull must not
    // replace what is in it.
    EXPECT_EQ(fieldText(), "夜猫子");
}

// The avatar grid stays inside its sheet: in a window shorter than the sheet it scrolls there, and
// the last avatar is a scroll away, never drawn past the sheet's edge.
TEST_F(AccountPagesTest, TheAvatarGridFitsItsSheetOrScrollsInIt)
{
    startGlobal(kMailOnlyUser);
    openGlobalPage();
    // The taller window has room for the whole sheet; the lower one forces the grid to scroll.
    for (const int height : { 640, 420 }) {
        SCOPED_TRACE(height);
        loader.window()->resize(720, height);
        // The window system may apply a new size late, and the boxes measured below depend on it.
        ASSERT_TRUE(test::waitFor([&] { return int(loader.window()->height()) == height; }));
        openPicker();
        auto *grid = item("avatarGrid");
        // The sheet's own item is reached as the parent of its header.
        auto *sheet = item("avatarPickerHeader")->parentItem();
        ASSERT_TRUE(grid && sheet);
        // Both boxes are in scene coordinates, since positions relative to different parents could
        // not be compared.
        const QRectF sheetBox(sheet->mapToScene(QPointF()), sheet->size());
        const QRectF gridBox(grid->mapToScene(QPointF()), grid->size());
        EXPECT_LE(sheetBox.bottom(), height);
        EXPECT_GE(sheetBox.top(), 0);
        // Half a pixel is allowed because layout positions can be fractional.
        EXPECT_LE(gridBox.bottom(), sheetBox.bottom() + 0.5);
        // Without clipping, rows that are partly scrolled out would be painted over the rest of
        // the sheet.
        EXPECT_TRUE(grid->clip());
        if (height < 480) {
            // The last avatar lies below the grid until it is scrolled into view.
            const QString last = AccountProfile::avatarCatalog().last();
            // A method of the QML grid, so it is called by name. The cell is looked up only
            // afterwards, because a grid view creates its cells as they come near the visible
            // part.
            QMetaObject::invokeMethod(grid, "positionViewAtEnd");
            polish();
            auto *cell = loader.find<QQuickItem>(QString(u"avatarCell:" + last));
            ASSERT_TRUE(cell);
            const QRectF cellBox(cell->mapToScene(QPointF()), cell->size());
            EXPECT_LE(cellBox.bottom(), gridBox.bottom() + 0.5);
            EXPECT_GE(cellBox.top(), gridBox.top() - 0.5);
        }
        capture(QStringLiteral("picker-%1").arg(height));
        tap("avatarPickerClose");
        ASSERT_TRUE(test::waitFor([&] { return isClosed(loader.find("avatarPickerSheet")); }));
        test::settle();
    }
}

TEST_F(AccountPagesTest, PickerRingsTheCurrentAvatarAndAPickStoresClosesAndPushes)
{
    defaults.setValue(LexoSettingsKeys::avatarId, QStringLiteral("bottts-07"));
    startGlobal(kMailOnlyUser);
    openGlobalPage();
    server.setHandler([](const test::LoopbackServer::Request &) { return settingsAnswer(); });

    openPicker();
    EXPECT_EQ(text("avatarPickerTitle"), "选择头像");
    EXPECT_EQ(ringed(), QStringList { "bottts-07" });
    // Row 2, column 1: right under the first avatar.
    const auto *first = item("avatarCell:bottts-01");
    const auto *seventh = item("avatarCell:bottts-07");
    // Same column, next row: "bottts-07" lies under "bottts-01", so there are six avatars to a
    // row. The row step is 54 + 12 = 66 and the column step 56 + 12 = 68.
    EXPECT_EQ(seventh->x(), first->x());
    EXPECT_EQ(seventh->y(), first->y() + 54 + 12);
    EXPECT_EQ(item("avatarCell:bottts-02")->x() - first->x(), 56 + 12);
    capture("picker");

    // The close button changes nothing.
    tap("avatarPickerClose");
    ASSERT_TRUE(test::waitFor([&] { return isClosed(loader.find("avatarPickerSheet")); }));
    test::settle();
    EXPECT_FALSE(pageState()->showAvatarPicker());
    EXPECT_EQ(defaults.string(LexoSettingsKeys::avatarId), "bottts-07");
    EXPECT_TRUE(settingsPatches().isEmpty());

    // The ringed avatar still stores, closes and pushes.
    openPicker();
    // Unlike a nickname, an avatar is not compared with the stored one first: choosing the current
    // avatar again still sends it.
    tap("avatarChoice:bottts-07");
    ASSERT_TRUE(test::waitFor([&] { return isClosed(loader.find("avatarPickerSheet")); }));
    ASSERT_TRUE(server.waitForRequests(1));
    test::settle();
    ASSERT_EQ(settingsPatches().size(), 1);
    EXPECT_EQ(settingsPatches().first(), (QJsonObject { { "profile", QJsonObject { { "avatarId", "bottts-07" } } } }));

    // An id outside the catalogue rings nothing.
    defaults.setValue(LexoSettingsKeys::avatarId, QStringLiteral("bottts-99"));
    openPicker();
    // The unknown id must not fall back to the default avatar's ring.
    EXPECT_TRUE(ringed().isEmpty());
}

TEST_F(AccountPagesTest, GlobalDeletionAsksTwiceThenDeletesAndTheLastAlertClosesThePage)
{
    startGlobal(kMailOnlyUser);
    openGlobalPage();

    // "取消" in either alert sends nothing.
    for (const char *cancelIn : { "deleteConfirmAlert:取消", "deleteFinalAlert:取消" }) {
        SCOPED_TRACE(cancelIn);
        tap("deleteLink");
        ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteConfirmAlert")); }));
        polish();
        // The second alert can only be reached through the first, so this round confirms that one
        // before it cancels.
        if (QByteArray(cancelIn).startsWith("deleteFinal")) {
            choose("deleteConfirmAlert:继续");
            ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteFinalAlert")); }));
        }
        choose(cancelIn);
        EXPECT_FALSE(isOpen(loader.find("deleteConfirmAlert")));
        EXPECT_FALSE(isOpen(loader.find("deleteFinalAlert")));
    }
    // Return in a fresh alert is "取消".
    tap("deleteLink");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteConfirmAlert")); }));
    // Cancelling is the default button, so a stray Return cannot lead to a deletion.
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return isClosed(loader.find("deleteConfirmAlert")); }));
    test::settle();
    EXPECT_FALSE(isOpen(loader.find("deleteFinalAlert")));
    // Covers all three attempts above: none of them got as far as the server.
    EXPECT_TRUE(requestsTo("/api/account/delete").isEmpty());

    // A refusal shows the error under the sign-out button and no closing alert.
    server.enqueue(Response::json(403, R"({"success":false,"error":"forbidden"})"));
    tap("deleteLink");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteConfirmAlert")); }));
    polish();
    EXPECT_EQ(text("deleteConfirmAlert:title"), "删除账号？");
    EXPECT_EQ(text("deleteConfirmAlert:message"),
        "永久删除你的账号、词汇、AI 对话与上传的文件。\n\n· 30 天宽限期内可发邮件 help@lexo.example 撤销\n· "
        "过期后无法恢复");
    capture("first alert");
    choose("deleteConfirmAlert:继续");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteFinalAlert")); }));
    polish();
    EXPECT_EQ(text("deleteFinalAlert:title"), "确认永久删除？");
    EXPECT_EQ(text("deleteFinalAlert:message"), "本操作将启动 30 天倒计时，到期后所有数据将被擦除。");
    capture("second alert");
    choose("deleteFinalAlert:永久删除");
    // Waits for both, because the error alone does not show that the model has finished.
    ASSERT_TRUE(test::waitFor([&] { return intl.hasError() && !intl.isWorking(); }));
    test::settle();
    polish();
    EXPECT_TRUE(shows("accountError"));
    EXPECT_EQ(text("accountError"), intl.lastErrorState().message);
    EXPECT_FALSE(text("accountError").isEmpty());
    EXPECT_FALSE(isOpen(loader.find("deletedAlert")));
    // The account still exists after a refusal, so its local data must not be touched.
    EXPECT_EQ(cleanup.runs, 0);
    capture("refused");

    // Accepted: the account ends, the closing alert shows, "了解了" closes the page.
    server.enqueue(Response::json(200, R"({"deletedAt":"2026-12-14T00:00:00Z","purgeAt":"2027-01-13T00:00:00Z"})"));
    // The session that replaces the deleted account gets an id of its own.
    sdk.anonymousResult = IdentityUser { "anon-2", {}, {}, {}, true };
    tap("deleteLink");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteConfirmAlert")); }));
    choose("deleteConfirmAlert:继续");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteFinalAlert")); }));
    choose("deleteFinalAlert:永久删除");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deletedAlert")); }));
    polish();
    // The refused and the accepted request; the cancelled rounds added none.
    EXPECT_EQ(requestsTo("/api/account/delete").size(), 2);
    EXPECT_EQ(requestsTo("/api/account/delete").last().method, "POST");
    EXPECT_EQ(text("deletedAlert:title"), "账号已标记删除");
    EXPECT_EQ(text("deletedAlert:message"), "30 天宽限期内可发邮件 help@lexo.example 撤销 · 过期后无法恢复。");
    EXPECT_EQ(cleanup.runs, 1);
    // The account has ended by now, but the page stays until the closing alert is answered. A
    // plain sign-out, in contrast, closes the page by itself.
    EXPECT_EQ(dismissals(), 0);
    capture("deleted");
    choose("deletedAlert:了解了");
    EXPECT_EQ(dismissals(), 1);
}

TEST_F(AccountPagesTest, ChinaDeactivationUsesItsOwnTexts)
{
    startChina(LexoAuthState::signedIn("cn-1", std::nullopt, QString("159****1111")));
    openChinaPage();
    // One answer is enough, as a single request is expected: the two alerts before it send
    // nothing.
    server.enqueue(Response::json(200, R"({"deletedAt":"2026-12-14T00:00:00Z","purgeAt":"2027-01-13T00:00:00Z"})"));

    EXPECT_EQ(text("deleteLinkText"), "注销账号");
    tap("deleteLink");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteConfirmAlert")); }));
    polish();
    EXPECT_EQ(text("deleteConfirmAlert:title"), "注销账号？");
    // The China texts speak of 注销 where the global ones say 删除, and point to the developer contact
    // where those give an e-mail address.
    EXPECT_EQ(text("deleteConfirmAlert:message"),
        "永久删除你的账号、词库与学习记录。\n\n· 30 天宽限期内可通过「联系开发者」撤销\n· 过期后无法恢复");
    capture("first alert");
    choose("deleteConfirmAlert:继续");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deleteFinalAlert")); }));
    EXPECT_EQ(text("deleteFinalAlert:title"), "确认永久注销？");
    choose("deleteFinalAlert:永久注销");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("deletedAlert")); }));
    polish();
    EXPECT_EQ(text("deletedAlert:title"), "账号已标记注销");
    EXPECT_EQ(text("deletedAlert:message"), "30 天宽限期内可通过「设置 → 联系开发者」撤销 · 过期后无法恢复。");
    EXPECT_EQ(requestsTo("/api/account/delete").size(), 1);
    capture("deleted");
    choose("deletedAlert:了解了");
    EXPECT_EQ(dismissals(), 1);
}

TEST_F(AccountPagesTest, GlobalSignOutDisablesOnlyItsButtonAndClosesThePage)
{
    startGlobal(kMailOnlyUser);
    openGlobalPage();
    // True: the deletion link stays usable while the global sign-out runs.
    signOutWhileWorking(intl, true);
}

TEST_F(AccountPagesTest, ChinaSignOutDisablesButtonAndLinkAndClosesThePage)
{
    startChina(LexoAuthState::signedIn("cn-1", std::nullopt, QString("159****1111")));
    openChinaPage();
    // False: here the link is disabled together with the button.
    signOutWhileWorking(cn, false);
}

TEST_F(AccountPagesTest, TabReachesEveryControlAndReturnOpensThePicker)
{
    startGlobal(kMailOnlyUser);
    openGlobalPage();
    // Fixes where the chain begins. Four presses of Tab then give five names, the starting button
    // included.
    item("pageBackButton")->forceActiveFocus();
    QStringList reached { loader.window()->activeFocusItem()->objectName() };
    for (int i = 0; i < 4; ++i) {
        loader.key(Qt::Key_Tab);
        const QQuickItem *focused = loader.window()->activeFocusItem();
        // A button's focus sits on its pressable; name the button.
        reached.append(
            focused->objectName() == "buttonPressable" ? focused->parentItem()->objectName() : focused->objectName());
    }
    EXPECT_EQ(
        reached, (QStringList { "pageBackButton", "avatarButton", "nicknameField", "signOutButton", "deleteLink" }));
    // Three steps back from the deletion link pass the sign-out button and the nickname field and
    // end on the avatar button.
    loader.key(Qt::Key_Backtab);
    loader.key(Qt::Key_Backtab);
    loader.key(Qt::Key_Backtab);
    ASSERT_EQ(loader.window()->activeFocusItem()->objectName(), "avatarButton");
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("avatarPickerSheet")); }));
}

TEST_F(AccountPagesTest, HoverShowsTheEditBadgeAndTheRedLink)
{
    startGlobal(kMailOnlyUser);
    openGlobalPage();
    EXPECT_FALSE(shows("avatarEditBadge"));
    auto *avatar = item("avatarButton");
    // The point is relative to the avatar button and is mapped to the scene, because the mouse
    // event is sent to the window.
    QTest::mouseMove(loader.window(), avatar->mapToScene(QPointF(36, 36)).toPoint());
    ASSERT_TRUE(test::waitFor([&] { return shows("avatarEditBadge"); }));
    capture("avatar hovered");
    auto *link = item("deleteLink");
    QTest::mouseMove(loader.window(), link->mapToScene(QPointF(link->width() / 2, link->height() / 2)).toPoint());
    // The underline shows that the link has noticed the pointer. Waiting for it first makes sure
    // the move was handled before the badge is checked.
    ASSERT_TRUE(test::waitFor([&] { return item("deleteLinkText")->property("font").value<QFont>().underline(); }));
    EXPECT_FALSE(shows("avatarEditBadge"));
    capture("delete hovered");
}

} // namespace
} // namespace lexo
