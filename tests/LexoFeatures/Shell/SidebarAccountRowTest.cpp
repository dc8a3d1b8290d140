/*
 * Runs the sidebar's account row in loaded QML scenes, with account models, fakes and a loopback
 * update feed behind it. The tests change the user, the profile or the router, let the scene catch
 * up and then read items by their object names. A click on the row opens a sign-in sheet or the
 * popover, depending on the session, and the popover leads to the account page or to signing out.
 * The help menu gives way to an update button once the updater knows of a newer version. Tests
 * with a session start it first and then call openRow, which loads the scene.
 */
#include "LexoFeatures/Accounts/AccountPagesFixture.h"
#include "LexoFeatures/Feedback/FeedbackViewModel.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/AppScreen.h"
#include "LexoFeatures/Shell/AppServices.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "LexoServices/account/FeedbackService.h"
#include "LexoServices/config/LexoConfig.h"
#include "LexoServices/updates/LexoUpdater.h"

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeSessionGate.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// The sidebar with the account row in its footer, as the main window has it.
const QByteArray kAccountRowScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Accounts
import Lexo.Features.Shell

Rectangle {
    id: scene

    required property ShellWindowController shell
    required property AccountProfile profile
    property AccountViewModel intl: null
    property CnAccountViewModel cn: null

    color: LexoColor.background

    SidebarView {
        height: scene.height
        router: scene.shell.router
        agentEnabled: false

        SidebarAccountRow {
            shell: scene.shell
            profile: scene.profile
            accountViewModel: scene.intl
            cnAccountViewModel: scene.cn
        }
    }
}
)";

// The main window's two columns: the sidebar with the row from the shell's accounts, and the detail.
const QByteArray kAccountWindowScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

Rectangle {
    id: scene

    required property ShellWindowController shell

    color: LexoColor.background

    SidebarView {
        id: sidebar
        height: scene.height
        router: scene.shell.router
        agentEnabled: false

        SidebarAccountRow {
            shell: scene.shell
            profile: scene.shell.services.accountProfile
            accountViewModel: scene.shell.services.accountViewModel
            cnAccountViewModel: scene.shell.services.cnAccountViewModel
        }
    }
    DetailSwitch {
        x: sidebar.width
        width: scene.width - sidebar.width
        height: scene.height
        router: scene.shell.router
        shell: scene.shell
    }
}
)";

// The popover on its own, anchored to a stand-in row.
const QByteArray kPopoverScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Shell

Rectangle {
    id: scene

    required property AppRouter router
    property string name
    property string email

    color: LexoColor.background

    Item {
        id: anchor
        x: 20
        y: 20
        width: 200
        height: 36
    }
    SidebarAccountPopover {
        objectName: "popover"
        anchorItem: anchor
        router: scene.router
        uid: "user-1"
        name: scene.name
        email: scene.email
    }
}
)";

// Signed in with an e-mail address and no display name, so the title has to fall back to the
// address.
const IdentityUser kMailUser { QStringLiteral("user-1"), QStringLiteral("me@x.io"), std::nullopt, {}, false };

// The running version is set to 1.0.0, so a feed that offers 2.0.0 counts as newer.
LexoConfig accountRowUpdaterConfig(const QUrl &feed)
{
    return LexoConfig(ConfigSources({ { QStringLiteral("LEXO_APPCAST_URL"), feed.toString() } },
        { { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0.0") } }));
}

// The shell's side of the row; a base of the fixture so that it outlives the loaded QML.
struct SidebarAccountRowServices : test::AccountPageServices {
    AppRouter router { defaults };
    // Members are initialised in the order written: the configuration takes the server's address
    // and the updater takes the configuration, so these three cannot be swapped.
    test::LoopbackServer feedServer;
    LexoConfig updaterConfig = accountRowUpdaterConfig(feedServer.url(QStringLiteral("/appcast.xml")));
    // The callback returns true without opening the URL it is given.
    LexoUpdater updater { updaterConfig, [](const QUrl &) { return true; } };
    FeedbackService feedbackService { api,
        FeedbackService::Metadata::make(QStringLiteral("1.0.0"), QStringLiteral("zh_CN"), LexoRegion::intl) };
    test::FakeSessionGate feedbackSession { true };
    FeedbackViewModel feedback { feedbackService, feedbackSession, reporter };
    // Members are destroyed from the bottom up: first the shell, then the services it points to,
    // then the screen they list.
    std::unique_ptr<AppScreen> settingsScreen;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ShellWindowController> shell;
};

// The order of the bases matters. They are destroyed in reverse, so the QML test goes first and
// the router, the updater and the shell are still there while it is torn down.
class SidebarAccountRowTest : public SidebarAccountRowServices, public test::AccountsQmlTest {
protected:
    // Held as a member so that the ambient policy stays installed for the whole test.
    SingletonInstallation<AmbientPolicy> ambientPolicyInstalled { ambientPolicy };

    // Builds the shell for one edition and shows it in one of two scenes: the sidebar alone, or
    // the sidebar with the detail column for tests that need the settings pages. It returns void
    // because GoogleTest's ASSERT macros leave the function without a value.
    void openRow(bool china, bool withDetail = false)
    {
        // Made before the settings screen, whose inputs take the shell's pointer.
        shell = std::make_unique<ShellWindowController>(
            router, defaults, locale, china ? LexoRegion::cn : LexoRegion::intl, false);
        AppServices::Parts parts;
        parts.updater = &updater;
        // Exactly one of the two account models is set, matching the region given to the shell.
        parts.accountViewModel = china ? nullptr : &intl;
        parts.cnAccountViewModel = china ? &cn : nullptr;
        parts.accountProfile = &profile;
        parts.feedbackViewModel = &feedback;
        // The settings section's page without the settings state: only its account page shows.
        settingsScreen
            = std::make_unique<AppScreen>(AppSidebar::settings, QStringLiteral("Settings/SettingsStack.qml"), [this] {
                  AppScreen::Inputs inputs;
                  inputs.properties.insert(QStringLiteral("router"), QVariant::fromValue(&router));
                  inputs.properties.insert(QStringLiteral("shell"), QVariant::fromValue(shell.get()));
                  return inputs;
              });
        parts.screens = { settingsScreen.get() };
        services = std::make_unique<AppServices>(parts);
        // The roles stay empty: the row works from the models in the services object and needs no
        // launch.
        shell->setServices({}, services.get());
        if (withDetail) {
            // This scene takes the profile and the models from the shell's services, so the shell
            // is the one property it needs. The window is wider than the other scene's because the
            // detail sits next to the sidebar.
            ASSERT_NE(
                loader.loadItemText(kAccountWindowScene, { { "shell", QVariant::fromValue(shell.get()) } }, 980, 640),
                nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
            polish();
            return;
        }
        QVariantMap properties { { "shell", QVariant::fromValue(shell.get()) },
            { "profile", QVariant::fromValue(&profile) } };
        // The other model's property keeps the null default from the scene, so the row sees one
        // edition.
        if (china)
            properties.insert("cn", QVariant::fromValue(&cn));
        else
            properties.insert("intl", QVariant::fromValue(&intl));
        ASSERT_NE(loader.loadItemText(kAccountRowScene, properties, 640, 520), nullptr);
        // The tests click and hover through the window, so it has to be on screen before they go
        // on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        polish();
    }
    // Reads what the row hands to the avatar, not how the avatar is drawn.
    [[nodiscard]] QString avatarID() const { return item("accountRowAvatar")->property("avatarID").toString(); }
    [[nodiscard]] QString avatarText() const { return item("accountRowAvatar")->property("text").toString(); }
    // Looked up anew at each use, so no pointer is kept across a change of the scene.
    [[nodiscard]] QObject *popover() const { return loader.find("accountPopover"); }
    // Makes the updater know of 2.0.0 by running its check against the local feed. The reply is
    // queued first so that it is there when the request comes in, and the final polish lets the
    // row change its buttons before the test continues.
    void knowAnUpdate()
    {
        feedServer.enqueue(test::LoopbackServer::Response::text(200,
            R"(<?xml version="1.0"?><rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item><title>Lexo</title><link>https://lexo.example/download/2.0.0</link><sparkle:shortVersionString>2.0.0</sparkle:shortVersionString><enclosure url="https://lexo.example/lexo.tar.gz" sparkle:os="linux"/></item></channel></rss>)",
            "application/rss+xml"));
        ASSERT_EQ(test::await(updater.runCheck()), LexoUpdater::CheckResult::newer);
        polish();
    }
    // From the popover to the edition's account page and back, then again and out by signing out.
    void accountSettingsRoundTrip(const char *page)
    {
        // Serves both editions, which differ here in the page's object name. It needs a signed-in
        // user and the scene with the detail column, and it leaves the user signed out.
        tap("accountIdentityButton");
        ASSERT_TRUE(test::waitFor([&] { return isOpen(popover()); }));
        tap("accountPopoverSettings");
        ASSERT_TRUE(test::waitFor([&] { return shows(page); }));
        polish();
        EXPECT_EQ(router.selectedSidebar(), AppSidebar::settings);
        EXPECT_EQ(router.settingsPath(), QList<SettingsRoute> { SettingsRoute::account });
        // With the settings section on screen, the route has already moved from pending to the
        // path. The popover test, which has no detail column, finds it still pending.
        EXPECT_EQ(router.pendingSettingsRoute(), std::nullopt);
        capture("account page");

        // The page's way back takes it off the path and shows the settings root again.
        tap("pageBackButton");
        ASSERT_TRUE(test::waitFor([&] { return loader.find(page) == nullptr; }));
        // Going back has to change the router too and not just the view, or the path would still
        // name the closed page.
        EXPECT_TRUE(router.settingsPath().isEmpty());
        EXPECT_TRUE(shows("page.settings"));

        // Asked for again while settings is shown, and closed by signing out.
        router.setPendingSettingsRoute(SettingsRoute::account);
        // The section is already settings, so the pending route alone has to bring the page up.
        ASSERT_TRUE(test::waitFor([&] { return shows(page); }));
        tap("signOutButton");
        // The page goes away with the session, and its entry on the path goes with it.
        ASSERT_TRUE(test::waitFor([&] { return loader.find(page) == nullptr; }));
        EXPECT_TRUE(router.settingsPath().isEmpty());
        polish();
        // Signed out, the row's title is the offer to log in.
        EXPECT_EQ(text("accountRowTitle"), "登录");
        capture("signed out");
    }
    void chooseHelpItem(const QString &title)
    {
        // Needs the help button on show, so this cannot be used once an update is known.
        tap("accountHelpMenu");
        // The entries are looked up by title further down, which needs the menu to be open.
        ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("menuPopover")); }));
        polish();
        capture("help menu");
        // At the foot of the window the menu opens above its button and leaves it in sight.
        QObject *popover = loader.find("menuPopover");
        auto *panel = popover ? popover->findChild<QQuickItem *>(QStringLiteral("menuPanel")) : nullptr;
        auto *button = loader.find<QQuickItem>("accountHelpMenu");
        ASSERT_TRUE(panel && button);
        // Scene coordinates grow downwards, so the panel's bottom edge must not lie below the
        // button's top edge.
        EXPECT_LE(panel->mapToScene(QPointF(0, panel->height())).y(), button->mapToScene(QPointF(0, 0)).y());
        // Entries are found by their visible title, so a change of wording in the menu has to be
        // made in the tests as well.
        auto *entry = loader.find<QQuickItem>("menuItem:" + title);
        ASSERT_NE(entry, nullptr) << title.toStdString();
        loader.click(entry);
        // Lets the choice take effect, since a caller may look at the router straight after this
        // returns.
        test::settle();
    }
};

TEST_F(SidebarAccountRowTest, GlobalTitleAndAvatarFollowTheSessionAndTheProfile)
{
    startGlobal(IdentityUser { "anon-1", {}, {}, {}, true });
    openRow(false);
    const struct {
        const char *name;
        std::optional<IdentityUser> user; // none: unchanged
        std::optional<QString> nickname; // none: unchanged
        std::optional<QString> avatar;
        QString title;
        // A stored avatar is passed on as it is, even the unknown robot-9. The step for user-2
        // then writes an empty one, which brings back the default derived from the uid.
        QString avatarID;
        QString avatarText;
    } steps[] = {
        { "anonymous", std::nullopt, std::nullopt, std::nullopt, "登录", "", "" },
        { "e-mail only", kMailUser, std::nullopt, std::nullopt, "me@x.io", AccountProfile::defaultAvatarID("user-1"),
            "me@x.io" },
        { "nickname wins", std::nullopt, QString("书虫"), std::nullopt, "书虫",
            AccountProfile::defaultAvatarID("user-1"), "书虫" },
        { "nickname cleared", std::nullopt, QString(""), std::nullopt, "me@x.io",
            AccountProfile::defaultAvatarID("user-1"), "me@x.io" },
        { "unknown stored avatar", std::nullopt, std::nullopt, QString("robot-9"), "me@x.io", "robot-9", "me@x.io" },
        { "another uid", IdentityUser { "user-2", QString("b@x.io"), QString("Bee"), {}, false }, std::nullopt,
            QString(""), "Bee", AccountProfile::defaultAvatarID("user-2"), "Bee" },
        { "empty display name", IdentityUser { "user-3", QString("c@x.io"), QString(""), {}, false }, std::nullopt,
            std::nullopt, "", AccountProfile::defaultAvatarID("user-3"), "" },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.user)
            setGlobalUser(s.user);
        if (s.nickname)
            defaults.setValue(LexoSettingsKeys::nickname, *s.nickname);
        if (s.avatar)
            defaults.setValue(LexoSettingsKeys::avatarId, *s.avatar);
        // The texts are read once the scene has caught up with the whole step.
        polish();
        EXPECT_EQ(text("accountRowTitle"), s.title);
        EXPECT_EQ(avatarID(), s.avatarID);
        EXPECT_EQ(avatarText(), s.avatarText);
        capture(s.name);
    }
    // Without this check the default avatar could be the same for both users and the steps above
    // would still pass.
    EXPECT_NE(AccountProfile::defaultAvatarID("user-1"), AccountProfile::defaultAvatarID("user-2"));
}

TEST_F(SidebarAccountRowTest, ChinaSignedInWithoutANameReadsSignedInAndHandsNoEmail)
{
    // A uid and nothing else: no name and no masked number.
    startChina(LexoAuthState::signedIn("cn-1"));
    openRow(true);
    EXPECT_EQ(text("accountRowTitle"), "已登录");
    // The title says that the user is signed in, but that wording is not handed to the row's
    // avatar as a name.
    EXPECT_EQ(avatarText(), "");
    EXPECT_EQ(avatarID(), AccountProfile::defaultAvatarID("cn-1"));
    tap("accountIdentityButton");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(popover()); }));
    polish();
    EXPECT_EQ(text("accountPopoverName"), "已登录");
    // There is no address to show, so the popover's e-mail line stays hidden.
    EXPECT_FALSE(shows("accountPopoverEmail"));
    // Here the avatar does carry the title. A popover given neither name nor e-mail leaves this
    // text empty, as the next test shows, so the row must have passed its title on as the name.
    EXPECT_EQ(item("accountPopoverAvatar")->property("text").toString(), "已登录");
    capture("popover");

    // The masked number is the name; a nickname wins over it.
    cnAuth.setState(LexoAuthState::signedIn("cn-1", std::nullopt, QString("159****1111")));
    test::settle();
    EXPECT_EQ(text("accountRowTitle"), "159****1111");
    defaults.setValue(LexoSettingsKeys::nickname, QStringLiteral("书虫"));
    // Expected at once, with no settling between the write and the check.
    EXPECT_EQ(text("accountRowTitle"), "书虫");
}

TEST_F(SidebarAccountRowTest, PopoverShowsTheEmailOnceOrTwiceByTheName)
{
    const struct {
        const char *name;
        QString given;
        QString email;
        QString nameLine;
        bool emailLine;
        QString avatarText;
    } cases[] = {
        { "e-mail, no name", "", "me@x.io", "me@x.io", true, "me@x.io" },
        { "name equal to e-mail", "me@x.io", "me@x.io", "me@x.io", false, "me@x.io" },
        { "name and e-mail", "Ann", "me@x.io", "Ann", true, "Ann" },
        { "neither", "", "", "已登录", false, "" },
    };
    // This scene needs no shell and no session: the name and the e-mail are properties of the
    // scene, and the popover is bound to them.
    ASSERT_NE(loader.loadItemText(kPopoverScene, { { "router", QVariant::fromValue(&router) } }, 360, 260), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    QObject *scene = loader.find("popover")->parent();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QObject *root = loader.find("popover");
        ASSERT_NE(root, nullptr);
        // The popover's parent is the scene's root, so the values are set there and reach the
        // popover through its bindings.
        root->parent()->setProperty("name", c.given);
        root->parent()->setProperty("email", c.email);
        present(root);
        EXPECT_EQ(text("accountPopoverName"), c.nameLine);
        EXPECT_EQ(shows("accountPopoverEmail"), c.emailLine);
        EXPECT_EQ(item("accountPopoverAvatar")->property("text").toString(), c.avatarText);
        // The width stays at 260 whichever lines are shown.
        EXPECT_DOUBLE_EQ(item("accountPopoverContent")->width(), 260);
        capture(c.name);
        QMetaObject::invokeMethod(root, "close");
        // Waits for the popover to be fully closed, so that the next case sees it opened afresh
        // with its own values.
        ASSERT_TRUE(test::waitFor([&] { return isClosed(root); }));
    }
    Q_UNUSED(scene)
}

TEST_F(SidebarAccountRowTest, PopoverActionsCloseItFirstThenOpenAccountSettingsOrSignOut)
{
    startGlobal(kMailUser);
    openRow(false);
    // Two entries with the same outcome: the header and the settings row both ask for the account
    // page.
    for (const char *action : { "accountPopoverHeader", "accountPopoverSettings" }) {
        SCOPED_TRACE(action);
        // The router is put back for each round; otherwise the second would pass on what the first
        // had left in it.
        router.setSelectedSidebar(AppSidebar::library);
        router.setPendingSettingsRoute(std::nullopt);
        tap("accountIdentityButton");
        ASSERT_TRUE(test::waitFor([&] { return isOpen(popover()); }));
        polish();
        // Hover stays on the last row entered.
        QTest::mouseMove(loader.window(), item("accountPopoverSettings")->mapToScene(QPointF(40, 10)).toPoint());
        // Collects all lit rows, so the comparisons below fail when no row is lit and also when
        // more than one is.
        const auto lit = [&] {
            QStringList rows;
            for (const char *row : { "accountPopoverHeader", "accountPopoverSettings", "accountPopoverSignOut" }) {
                if (item(row)->property("lit").toBool())
                    rows.append(QString::fromLatin1(row));
            }
            return rows;
        };
        // Hover reaches the item through the event loop, so it is waited for instead of checked at
        // once.
        ASSERT_TRUE(test::waitFor([&] { return lit() == QStringList { "accountPopoverSettings" }; }))
            << lit().join(' ').toStdString();
        // Moves off the rows, where a highlight tied to the pointer alone would go out.
        QTest::mouseMove(loader.window(), QPoint(600, 20));
        test::settle();
        EXPECT_EQ(lit(), QStringList { "accountPopoverSettings" });
        capture("popover hovered");
        tap(action);
        test::settle();
        EXPECT_TRUE(isClosed(popover()));
        // No settings screen is loaded in this scene, so the route stays pending instead of moving
        // to the path.
        EXPECT_EQ(router.pendingSettingsRoute(), SettingsRoute::account);
        EXPECT_EQ(router.selectedSidebar(), AppSidebar::settings);
    }

    // "退出登录" closes the popover before the sign-out starts.
    tap("accountIdentityButton");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(popover()); }));
    // Empty until isWorking first changes. It changes again when the work ends, and a value taken
    // then would say nothing about the order, so the handler keeps the first one.
    std::optional<bool> openAtSignOut;
    QObject::connect(&intl, &AccountModel::isWorkingChanged, &intl, [&] {
        if (!openAtSignOut)
            openAtSignOut = popover()->property("visible").toBool();
    });
    // The anonymous user the fake SDK gives out next, so that the model can end up anonymous after
    // the sign-out.
    sdk.anonymousResult = IdentityUser { "anon-2", {}, {}, {}, true };
    tap("accountPopoverSignOut");
    ASSERT_TRUE(test::waitFor([&] { return !intl.isWorking() && intl.isAnonymous(); }));
    // Stops here if isWorking did not change at all, since the next check would then have no value
    // to read.
    ASSERT_TRUE(openAtSignOut.has_value());
    EXPECT_FALSE(*openAtSignOut);
    EXPECT_TRUE(sdk.calls.contains("signOut"));
    // The clean-up runs once for a sign-out that succeeds, and not at all in the failing case
    // below.
    EXPECT_EQ(cleanup.runs, 1);
    polish();
    EXPECT_EQ(text("accountRowTitle"), "登录");
    capture("signed out");
}

TEST_F(SidebarAccountRowTest, AFailedSignOutKeepsTheSessionAndShowsWhy)
{
    startGlobal(kMailUser);
    openRow(false);
    // Makes the SDK's sign-out fail. The user then has to stay signed in, and the clean-up must
    // not have run for a session that is still there.
    sdk.signOutError = AuthError::keychainUnavailable();
    tap("accountIdentityButton");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(popover()); }));
    tap("accountPopoverSignOut");
    ASSERT_TRUE(test::waitFor([&] { return shows("accountSignOutError"); }));
    polish();
    EXPECT_TRUE(intl.isSignedIn());
    EXPECT_EQ(cleanup.runs, 0);
    EXPECT_EQ(text("accountSignOutError"), intl.lastErrorState().message);
    // Two empty texts would also be equal, so the message is checked for having content as well.
    EXPECT_FALSE(intl.lastErrorState().message.isEmpty());
    EXPECT_EQ(text("accountRowTitle"), "me@x.io");
    capture("sign-out failed");
    // The next click on the row puts it away.
    tap("accountIdentityButton");
    EXPECT_FALSE(shows("accountSignOutError"));
}

TEST_F(SidebarAccountRowTest, HelpMenuOrUpdateButtonAtTheEnd)
{
    startGlobal(kMailUser);
    openRow(false);
    // Exactly one of the two buttons is on show: the help menu until an update is known, the
    // update button from then on.
    EXPECT_TRUE(shows("accountHelpMenu"));
    EXPECT_FALSE(shows("accountUpdateButton"));

    chooseHelpItem("键盘快捷键");
    EXPECT_EQ(router.selectedSidebar(), AppSidebar::settings);
    // The shortcuts entry leads to the settings section itself and not to one of its pages, so no
    // route is left pending.
    EXPECT_EQ(router.pendingSettingsRoute(), std::nullopt);

    chooseHelpItem("在 iPhone 上使用 Lexo");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("phoneDownloadSheet")); }));
    loader.key(Qt::Key_Escape);
    // The sheet has to be gone before the next choice, which clicks the menu button underneath it.
    ASSERT_TRUE(test::waitFor([&] { return isClosed(loader.find("phoneDownloadSheet")); }));

    // The conversation opens over the application's one model, which loads its thread.
    chooseHelpItem("联系开发者");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("feedbackSheet")); }));
    // The request seen by the server shows that opening the sheet loads the thread; the reply is
    // not waited for here.
    EXPECT_TRUE(server.waitFor([&] { return !requestsTo("/api/feedback/threads/me").isEmpty(); }));
    tap("feedbackCloseButton");
    ASSERT_TRUE(test::waitFor([&] { return isClosed(loader.find("feedbackSheet")); }));
    // The load can outlast the sheet that started it, so its end is awaited before the test goes
    // on.
    ASSERT_TRUE(test::waitFor([&] { return !feedback.isLoading(); }, 15000));

    // The replay can be left without finishing, and then writes nothing.
    chooseHelpItem("重新查看使用引导");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("onboardingReplaySheet")); }));
    loader.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return isClosed(loader.find("onboardingReplaySheet")); }));
    // Looks for the key and not for its value, since a stored false would also be a write.
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::aiConsent));

    // Comes after the menu's entries have been tried, because the help menu is gone from here on.
    knowAnUpdate();
    EXPECT_FALSE(shows("accountHelpMenu"));
    EXPECT_TRUE(shows("accountUpdateButton"));
    capture("update");
    // A reply for the check that the button starts. An error status is enough, because only the
    // request is counted.
    feedServer.enqueue(test::LoopbackServer::Response::text(503, "down"));
    // The check that found the update has already made a request, so the button's own is counted
    // from this number.
    const int before = feedServer.requestCount();
    tap("accountUpdateButton");
    ASSERT_TRUE(feedServer.waitForRequests(before + 1));
    test::settle();
    // Still one more after settling, and not two: a click starts a single check, and the 503 is
    // not followed by another try at once.
    EXPECT_EQ(feedServer.requestCount(), before + 1);
}

TEST_F(SidebarAccountRowTest, GlobalSignInSheetOpensFromTheRowAndClosesOnceSignedIn)
{
    // An anonymous user has a uid but counts as signed out for the row, so a click has to offer
    // the sign-in and leave the popover closed.
    startGlobal(IdentityUser { "anon-1", {}, {}, {}, true });
    openRow(false);
    capture("signed out");
    tap("accountIdentityButton");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("signInSheet")); }));
    EXPECT_FALSE(isOpen(popover()));
    polish();
    capture("sign-in sheet");

    // The user changes from outside the sheet, so it has to close because of the session and not
    // because of a button in it.
    setGlobalUser(kMailUser);
    // The sheet is removed from the scene and not just hidden, so the wait is for a lookup that
    // finds nothing.
    ASSERT_TRUE(test::waitFor([&] { return loader.find("signInSheet") == nullptr; }));
    polish();
    EXPECT_EQ(text("accountRowTitle"), "me@x.io");
    capture("signed in");

    // Signed in, the row opens the popover instead.
    tap("accountIdentityButton");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(popover()); }));
    EXPECT_EQ(loader.find("signInSheet"), nullptr);
}

TEST_F(SidebarAccountRowTest, ChinaLoginContainerOpensFromTheRowAndClosesOnceSignedIn)
{
    // The China edition keeps its state in cnAuth and has a login sheet of its own, but the rule
    // for the row is the same: an anonymous session means logging in.
    startChina(LexoAuthState::anonymous("anon-cn"));
    openRow(true);
    EXPECT_EQ(text("accountRowTitle"), "登录");
    tap("accountIdentityButton");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("cnLoginSheet")); }));
    polish();
    capture("login sheet");

    // Its close button dismisses it; the next click opens it again.
    tap("closeButton");
    ASSERT_TRUE(test::waitFor([&] { return loader.find("cnLoginSheet") == nullptr; }));
    tap("accountIdentityButton");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find("cnLoginSheet")); }));

    // No form is filled in; the change of state alone has to close the sheet, and the masked
    // number becomes the title.
    cnAuth.setState(LexoAuthState::signedIn("cn-1", std::nullopt, QString("159****1111")));
    ASSERT_TRUE(test::waitFor([&] { return loader.find("cnLoginSheet") == nullptr; }));
    polish();
    EXPECT_EQ(text("accountRowTitle"), "159****1111");
}

TEST_F(SidebarAccountRowTest, GlobalAccountSettingsShowTheAccountPageAndClosingItReturnsToSettings)
{
    startGlobal(kMailUser);
    // The second argument adds the detail column, without which the settings pages would have
    // nowhere to show.
    openRow(false, true);
    accountSettingsRoundTrip("accountDetailView");
}

TEST_F(SidebarAccountRowTest, ChinaAccountSettingsShowItsOwnPageAndClosingItReturnsToSettings)
{
    // The masked number serves as the name, so the row starts with a title other than the login
    // offer it ends on.
    startChina(LexoAuthState::signedIn("cn-1", std::nullopt, QString("159****1111")));
    openRow(true, true);
    accountSettingsRoundTrip("cnAccountDetailView");
}

} // namespace
} // namespace lexo
