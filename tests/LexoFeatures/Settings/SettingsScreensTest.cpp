/*
 * Drives the settings pages in a window over real models, with a loopback server and fakes around
 * them. A test usually starts a user in one edition, builds that edition's state with makeState(),
 * loads a page with show(), then taps items and checks three places: what the page shows, what the
 * temporary preferences hold and what the server was sent. The state must exist before show(),
 * since the scene is handed its pointer. Pushes run on after the tap that caused them, so tests
 * wait for those they expect and settle before claiming that none came.
 */
#include "LexoFeatures/Settings/SettingsFixture.h"

#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoServices/account/AiConsentGate.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/DomainError.h"
#include "domain/settings/LexoSettingsKeys.h"

#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/WaitFor.h"
#include "support/WrappedLines.h"

#include <QQuickItem>
#include <QTest>

#include <functional>

namespace lexo {
namespace {

// Signed in with a mail address, which the account row shows as its subtitle.
const IdentityUser kSettingsMailUser { QStringLiteral("user-1"), QStringLiteral("me@x.io"), std::nullopt, {}, false };
// Differs from the user above in having no address and in the last field, which is set for an
// anonymous user: the page then shows the prompt in place of the account row.
const IdentityUser kSettingsAnonymousUser { QStringLiteral("anon-1"), std::nullopt, std::nullopt, {}, true };

// One settings screen over the state: the root page (with the router) or a page of the stack.
QByteArray settingsScene(const QByteArray &type, const QByteArray &extra)
{
    // The scene declares both required properties whatever the page, so show() can pass the same
    // two each time. With SettingsRootView and "router: scene.router" the inner item becomes
    // SettingsRootView { anchors.fill: parent; state: scene.state; router: scene.router }.
    return R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Settings
import Lexo.Features.Shell

Rectangle {
    id: scene
    required property SettingsRootState state
    required property AppRouter router
    color: LexoColor.background
    )" + type
        + " { anchors.fill: parent; state: scene.state; " + extra + R"( }
}
)";
}

// SettingsParts has to be the first base: bases are destroyed in reverse order, so the state, the
// router and the services are still there while the QML side is taken down.
class SettingsScreensTest : public test::SettingsParts, public test::AccountsQmlTest {
protected:
    // The pages settle before the policy's installation ends.
    ~SettingsScreensTest() override { test::settle(); }

    // Loads one page, named by its QML type. The tall default leaves more of a page within reach
    // of a click without scrolling; tests about scrolling pass a smaller height.
    void show(const QByteArray &type, int height = 1500)
    {
        // QML rejects a binding to a property the type does not have, so only the root page is
        // given the router.
        const QByteArray scene = settingsScene(type, type == "SettingsRootView" ? "router: scene.router" : "");
        ASSERT_NE(loader.loadItemText(scene,
                      { { "state", QVariant::fromValue(state.get()) }, { "router", QVariant::fromValue(&router) } },
                      700, height),
            nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        polish();
    }
    // Presses a button of an alert. Its object name joins the alert's name and the button's label,
    // as in "revokeConsentAlert:取消", hence the conversion from UTF-8.
    void choose(const char *alertButton)
    {
        polish();
        auto *button = loader.find<QQuickItem>(QString::fromUtf8(alertButton));
        ASSERT_NE(button, nullptr) << alertButton;
        loader.click(button);
    }
    // Builds the state and shows the root page itself, so a test that needs a user must start that
    // user before calling this.
    void expectPrompt(bool china, const char *button)
    {
        makeState(china);
        show("SettingsRootView");
        EXPECT_TRUE(shows("settingsSignInPrompt"));
        EXPECT_FALSE(shows("settingsAccountSection"));
        EXPECT_EQ(item("settingsSignInButton")->property("label").toString(), QString::fromUtf8(button));
    }
    // The parts have the same object names in different rows, so the search has to begin at the
    // row and not at the scene.
    QQuickItem *inRow(const char *row, const char *part) const
    {
        return item(row)->findChild<QQuickItem *>(QString::fromLatin1(part));
    }
    // Polishes first, so that the switch has its final place when the click is aimed at it.
    void toggle(const char *row)
    {
        polish();
        loader.click(inRow(row, "settingsRowSwitch"));
    }
    [[nodiscard]] bool switchOn(const char *row) const
    {
        return inRow(row, "settingsRowSwitch")->property("checked").toBool();
    }
    // Keeps the pushes that carry `section`, in the order they are listed, so that a push of
    // another section does not upset a test's count.
    [[nodiscard]] QList<QJsonObject> patchesWith(const QString &section) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &body : settingsPatches())
            if (body.contains(section))
                found.append(body);
        return found;
    }

    // As a member it is set up after the bases and removed before them. The destructor's body runs
    // earlier still, which is why settling there happens with the policy in place.
    SingletonInstallation<AmbientPolicy> ambientPolicyInstalled { ambientPolicy };
};

TEST_F(SettingsScreensTest, AGlobalAnonymousUserIsAskedToSignUpOrIn)
{
    startGlobal(kSettingsAnonymousUser);
    // An anonymous user reads the label with signing up first; without a user the two words are
    // the other way round. The order is what tells the cases apart.
    expectPrompt(false, "注册 / 登录");
    capture("anonymous");
}

TEST_F(SettingsScreensTest, AGlobalUserNotYetKnownIsAskedToSignInOrUp)
{
    // The identity service has not reported yet; showing the page starts the model following it.
    expectPrompt(false, "登录 / 注册");
    // No user was started in this test, so the model can only be following because the page was
    // shown.
    EXPECT_TRUE(intl.isFollowing());
    EXPECT_FALSE(intl.isKnown());
}

TEST_F(SettingsScreensTest, SigningOutBringsBackThePromptToSignInOrUp)
{
    startGlobal(kSettingsMailUser);
    makeState(false);
    show("SettingsRootView");
    ASSERT_TRUE(shows("settingsAccountSection"));

    // Signed out, and the anonymous session that would follow could not be made.
    sdk.anonymousResult = AuthError::anonymousAuthFailed(QStringLiteral("offline"));
    setGlobalUser(std::nullopt);
    ASSERT_TRUE(test::waitFor([&] { return shows("settingsSignInPrompt"); }));
    // The model does know the answer here, and the answer is that nobody is signed in. The label
    // is the same as for a user not yet known.
    EXPECT_TRUE(intl.isKnown());
    EXPECT_FALSE(intl.hasSession());
    EXPECT_FALSE(shows("settingsAccountSection"));
    EXPECT_EQ(item("settingsSignInButton")->property("label").toString(), QStringLiteral("登录 / 注册"));
    capture("signed out");
}

TEST_F(SettingsScreensTest, TheChinaEditionOffersThePhoneLoginUntilSignedIn)
{
    startChina(LexoAuthState::anonymous(QStringLiteral("cn-anon")));
    expectPrompt(true, "手机号登录");
    capture("china");
}

// The prompt's button opens the edition's sign-in sheet over the page; Escape closes it and lets it
// go, and the button opens it again.
class SettingsSignInSheetTest : public SettingsScreensTest, public ::testing::WithParamInterface<bool> { };

TEST_P(SettingsSignInSheetTest, ThePromptOpensTheEditionsSheetAgainAfterItClosed)
{
    // True stands for the China edition, false for the global one; the parameter picks the user,
    // the state and the sheet to look for.
    const bool china = GetParam();
    if (china)
        startChina(LexoAuthState::anonymous(QStringLiteral("cn-anon")));
    else
        startGlobal(kSettingsAnonymousUser);
    makeState(china);
    show("SettingsRootView", 800);
    const QString sheetName = china ? QStringLiteral("cnLoginSheet") : QStringLiteral("signInSheet");
    // The sheet does not exist until the button is tapped, so finding nothing is the right start.
    EXPECT_EQ(loader.find(sheetName), nullptr);
    // The second round shows that a sheet that was closed and let go can be made afresh.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tap("settingsSignInButton");
        ASSERT_TRUE(test::waitFor([&] { return isOpen(loader.find(sheetName)); }));
        if (round == 1)
            capture("open");
        loader.key(Qt::Key_Escape);
        // Waits for the sheet to be gone from the scene and not just closed; otherwise the next
        // round could find the old one.
        ASSERT_TRUE(test::waitFor([&] { return loader.find(sheetName) == nullptr; }));
        EXPECT_TRUE(shows("settingsSignInPrompt"));
    }
}

// Bool() yields false and true, and the lambda turns them into readable test names ending in
// Global and China.
INSTANTIATE_TEST_SUITE_P(Editions, SettingsSignInSheetTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &edition) { return edition.param ? "China" : "Global"; });

TEST_F(SettingsScreensTest, ASignedInUserSeesTheAccountRowWhichOpensTheAccountPage)
{
    startGlobal(kSettingsMailUser);
    makeState(false);
    show("SettingsRootView");
    EXPECT_TRUE(shows("settingsAccountSection"));
    EXPECT_FALSE(shows("settingsSignInPrompt"));
    EXPECT_EQ(inRow("settingsAccountRow", "settingsRowSubtitle")->property("text").toString(), "me@x.io");
    EXPECT_EQ(inRow("pronunciationRow", "settingsRowSubtitle")->property("text").toString(), "美式 · 女声");
    // Follows from the selection mode that makeState() passes in, not from the machine the test
    // runs on.
    EXPECT_EQ(
        inRow("selectionStatusRow", "settingsRowSubtitle")->property("text").toString(), "X11 选区 · 划词翻译可用");
    capture("signed in");
    auto *scroll = item("settingsScroll");
    // The content's height less the view's is the furthest scroll position: 900 of content in a
    // view of 800 gives 100.
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    polish();
    capture("signed in, scrolled");

    // Back to the top first, since the tap needs the account row inside the view.
    scroll->setProperty("contentY", 0);
    tap("settingsAccountRow");
    EXPECT_TRUE(test::waitFor([&] { return router.pendingSettingsRoute() == SettingsRoute::account; }));
}

TEST_F(SettingsScreensTest, ASignedInChinaUserSeesTheAccountRowWithTheDisplayName)
{
    // Besides the id only the display name is given, so that is what the account row has to show.
    startChina(LexoAuthState::signedIn(QStringLiteral("cn-user-1"), std::nullopt, QStringLiteral("小林")));
    makeState(true);
    show("SettingsRootView", 800);
    EXPECT_TRUE(shows("settingsAccountSection"));
    EXPECT_FALSE(shows("settingsSignInPrompt"));
    EXPECT_EQ(inRow("settingsAccountRow", "settingsRowSubtitle")->property("text").toString(), QStringLiteral("小林"));
    capture("china signed in");
    auto *scroll = item("settingsScroll");
    scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
    polish();
    capture("china signed in, scrolled");
}

TEST_F(SettingsScreensTest, TabbingThroughTheRootPageKeepsTheFocusedRowInView)
{
    startChina(LexoAuthState::signedIn(QStringLiteral("cn-user-1"), std::nullopt, QStringLiteral("小林")));
    makeState(true);
    // Lower than in the other tests of the root page, so that reaching the last row takes
    // scrolling.
    show("SettingsRootView", 500);
    auto *scroll = item("settingsScroll");
    auto *about = item("aboutRow");
    // The focus may sit on an item deep inside a row, so this climbs from the focused item through
    // its parents until it meets the row or runs out.
    const auto focusedInside = [&](QQuickItem *row) {
        for (QQuickItem *at = loader.window()->activeFocusItem(); at; at = at->parentItem())
            if (at == row)
                return true;
        return false;
    };
    // The limit of 40 steps ends the loop if Tab does not get to the row; the ASSERT after it then
    // reports that.
    for (int step = 0; step < 40 && !focusedInside(about); ++step)
        loader.key(Qt::Key_Tab);
    ASSERT_TRUE(focusedInside(about)) << "the last row is reached with Tab";
    polish();
    // The row's top in the view's own coordinates, where 0 is the upper edge. In a view 500 high,
    // a row of 60 is wholly visible from 0 to 440.
    const qreal top = about->mapToItem(scroll, QPointF(0, 0)).y();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + about->height(), scroll->height());
    capture("last row focused");

    // Shift+Tab reaches Qt as Key_Backtab together with the Shift modifier, so both are sent.
    for (int step = 0; step < 40 && !focusedInside(item("settingsAccountRow")); ++step)
        loader.key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(focusedInside(item("settingsAccountRow")));
    polish();
    EXPECT_GE(item("settingsAccountRow")->mapToItem(scroll, QPointF(0, 0)).y(), 0);
}

TEST_F(SettingsScreensTest, WithoutTheChatTutorAppearanceFollowsPronunciation)
{
    startGlobal(kSettingsMailUser);
    // The second argument turns the chat tutor off, which hides its section between pronunciation
    // and appearance.
    makeState(false, false);
    show("SettingsRootView");
    EXPECT_FALSE(shows("chatSettingsSection"));
    const qreal pronunciationBottom = item("pronunciationSection")->y() + item("pronunciationSection")->height();
    const qreal appearanceTop = item("appearanceSection")->y();
    // One gap of 24 between the sections, with half a pixel for rounding. A hidden section that
    // still took up room would make the gap larger.
    EXPECT_NEAR(appearanceTop - pronunciationBottom, 24, 0.5);
}

TEST_F(SettingsScreensTest, EachAutoSaveFlipIsStoredAndPushedWithItsValue)
{
    startGlobal(kSettingsMailUser);
    makeState(false);
    show("SettingsRootView");
    EXPECT_FALSE(switchOn("autoSaveRow"));
    toggle("autoSaveRow");
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::autoSave));
    EXPECT_TRUE(switchOn("autoSaveRow"));
    toggle("autoSaveRow");
    EXPECT_FALSE(defaults.boolValue(LexoSettingsKeys::autoSave));
    ASSERT_TRUE(server.waitFor([&] { return patchesWith("learning").size() == 2; }));
    QList<bool> sent;
    for (const QJsonObject &body : patchesWith("learning"))
        sent.append(body.value("learning").toObject().value("autoSaveTranslations").toBool());
    // The two pushes may arrive in either order, so the values are sorted, false before true. One
    // of each proves that a push carries the value of its own flip and not the latest one twice.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (QList<bool> { false, true }));
}

// A push the account refuses changes nothing here (the stored choice stands) and is logged and
// reported once, for each kind of push the settings make.
TEST_F(SettingsScreensTest, APushTheAccountRefusesKeepsTheChoiceAndIsLoggedAndReportedOnce)
{
    // One kind of push: how the choice is made, the text that names it both in the log and in the
    // report's hint, and a check that the choice is in the preferences.
    struct Push {
        const char *name;
        std::function<void()> choose;
        QString what;
        std::function<bool()> stored;
    };
    startGlobal(kSettingsMailUser);
    makeState(false, true);
    const QList<Push> pushes {
        { "auto save", [&] { state->setAutoSave(true); }, QStringLiteral("push autoSave"),
            [&] { return defaults.boolValue(LexoSettingsKeys::autoSave); } },
        { "pronounce after translating", [&] { state->setAutoPlayAfterTranslation(true); },
            QStringLiteral("push autoPlayAfterTranslation"),
            [&] { return defaults.boolValue(LexoSettingsKeys::autoPlayAfterTranslation); } },
        { "chat level", [&] { state->setChatBilingualLevel(QStringLiteral("immersive")); },
            QStringLiteral("push chatBilingualLevel"),
            [&] { return defaults.string(LexoSettingsKeys::chatBilingualLevel) == u"immersive"; } },
        { "voice", [&] { state->pronunciation()->selectVoice(QStringLiteral("male")); }, QStringLiteral("push voice"),
            [&] { return defaults.string(LexoSettingsKeys::audioGender) == u"male"; } },
    };
    // Set after the user and the state are in place, so that the pushes below are what meets the
    // refusal.
    server.setFallback(test::LoopbackServer::Response::json(400, R"({"success":false,"code":"BAD"})"));
    for (const Push &push : pushes) {
        SCOPED_TRACE(push.name);
        // A new log for each push starts its count from zero. The reporter's list keeps growing
        // over the loop, so its size is noted and compared instead.
        test::LogCapture log;
        const qsizetype reportsBefore = reporter.captures.size();
        push.choose();
        // The choice is stored at once, before the server has answered; the same check after the
        // failure shows that it was not rolled back.
        EXPECT_TRUE(push.stored());
        // For the voice, the line waited for is "push voice failed · network.http_400" in the
        // lexo.sync category.
        ASSERT_TRUE(test::waitFor([&] {
            return log.count(push.what + QStringLiteral(" failed · network.http_400"), QStringLiteral("lexo.sync"))
                == 1;
        })) << log.allText().toStdString();
        // Gives a second log line or report time to turn up, so that the counts below really mean
        // once.
        test::settle();
        EXPECT_EQ(log.count(QStringLiteral(" failed · ")), 1);
        ASSERT_EQ(reporter.captures.size(), reportsBefore + 1);
        EXPECT_EQ(reporter.captures.last().hint, push.what);
        EXPECT_TRUE(push.stored());
    }
}

TEST_F(SettingsScreensTest, TheChatLevelReadsLightUntilPickedAndAPickIsStoredAndPushed)
{
    startGlobal(kSettingsMailUser);
    makeState(false, true);
    show("SettingsRootView");
    EXPECT_TRUE(shows("chatSettingsSection"));
    capture("chat level");
    EXPECT_TRUE(item("chatLevel:light")->property("isActive").toBool());
    // Light is what the page reads when nothing is stored; showing it must not write it.
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::chatBilingualLevel));

    tap("chatLevel:immersive");
    EXPECT_EQ(defaults.string(LexoSettingsKeys::chatBilingualLevel), QStringLiteral("immersive"));
    EXPECT_TRUE(item("chatLevel:immersive")->property("isActive").toBool());
    ASSERT_TRUE(server.waitFor([&] { return patchesWith("learning").size() == 1; }));
    // The whole body is compared, so the push may hold the picked level and nothing else.
    EXPECT_EQ(patchesWith("learning").first(),
        (QJsonObject { { "learning", QJsonObject { { "chatBilingualLevel", "immersive" } } } }));
}

TEST_F(SettingsScreensTest, TheBackgroundReadsRainUntilPickedAndAPickStaysLocal)
{
    startGlobal(kSettingsMailUser);
    makeState(false);
    show("SettingsRootView");
    auto *chips = item("ambientStyleChips");
    EXPECT_EQ(chips->property("selection").toString(), "rain");
    EXPECT_EQ(state->backdropStyle(), "rain");
    // Counted after the page is up, so that requests made while starting do not disturb the
    // comparison at the end.
    const int requestsBefore = server.requestCount();
    tap("chip0");
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceAmbientStyle), QStringLiteral("solid"));
    EXPECT_EQ(chips->property("selection").toString(), "solid");
    EXPECT_EQ(state->backdropStyle(), "solid");
    // Gives an unwanted push time to reach the server before the count is compared.
    test::settle();
    EXPECT_EQ(server.requestCount(), requestsBefore);
}

TEST_F(SettingsScreensTest, PronunciationStoresPushesAndPlaysTheSample)
{
    startGlobal(kSettingsMailUser);
    makeState(false);
    show("PronunciationSettingsView", 700);
    EXPECT_TRUE(item("accentChip:en-US")->property("isSelected").toBool());
    EXPECT_TRUE(item("accentChip:en-IN")->isVisible());
    EXPECT_FALSE(shows("accentNote"));
    capture("nothing stored");

    // The chosen voice only plays.
    tap("voiceRow:female");
    // With nothing stored the female voice already counts as chosen, so the tap plays the sample
    // and leaves the preferences alone.
    EXPECT_EQ(playback.spoken, QStringList { "Hello, how are you today?" });
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::audioGender));
    // Loading shows on the chosen row only.
    EXPECT_TRUE(shows("voiceSpinner:female"));
    EXPECT_FALSE(shows("voiceSpinner:male"));
    capture("loading sample");
    // Once audible, the chosen row's speaker lights up; the other stays muted.
    playback.play();
    // The page has followed the player from loading to audible, which swaps the spinner for the
    // speaker.
    polish();
    EXPECT_FALSE(shows("voiceSpinner:female"));
    EXPECT_TRUE(shows("voiceSpeaker:female"));
    // Compares the two rows with each other and names no colour, so the test holds whatever the
    // theme uses.
    EXPECT_NE(item("voiceSpeaker:female")->property("color"), item("voiceSpeaker:male")->property("color"));
    playback.finish();
    polish();
    EXPECT_EQ(item("voiceSpeaker:female")->property("color"), item("voiceSpeaker:male")->property("color"));

    tap("voiceRow:male");
    EXPECT_EQ(defaults.string(LexoSettingsKeys::audioGender), QStringLiteral("male"));
    EXPECT_EQ(playback.spoken.size(), 2);
    ASSERT_TRUE(server.waitFor([&] { return patchesWith("audio").size() == 1; }));
    // The pushed voice id combines both choices: the accent still in force, en-US, and the male
    // voice just picked.
    EXPECT_EQ(patchesWith("audio").first().value("audio").toObject().value("voiceId").toString(),
        QStringLiteral("en-US-Neural2-D"));
    // A second tap on the same voice plays the sample a third time but changes nothing, so after
    // settling there is still just one push.
    tap("voiceRow:male");
    EXPECT_EQ(playback.spoken.size(), 3);
    test::settle();
    EXPECT_EQ(patchesWith("audio").size(), 1);

    tap("accentChip:en-AU");
    EXPECT_EQ(defaults.string(LexoSettingsKeys::audioAccent), QStringLiteral("en-AU"));
    ASSERT_TRUE(test::waitFor([&] { return shows("accentNote"); }));
    EXPECT_TRUE(item("accentNote")->property("text").toString().contains(u"「澳 暂无标准音标」"));
    capture("australian");
}

TEST_F(SettingsScreensTest, ChinaOffersTwoAccentsAndTurnsAnotherIntoAmerican)
{
    startChina(LexoAuthState::anonymous(QStringLiteral("cn-anon")));
    // Stored before the state is built, like a choice left from elsewhere that this edition does
    // not offer.
    defaults.setValue(LexoSettingsKeys::audioAccent, QStringLiteral("en-AU"));
    makeState(true);
    show("PronunciationSettingsView", 700);
    EXPECT_EQ(defaults.string(LexoSettingsKeys::audioAccent), QStringLiteral("en-US"));
    EXPECT_EQ(loader.find("accentChip:en-AU"), nullptr);
    EXPECT_TRUE(item("accentChip:en-GB")->isVisible());
    // The correction to American is not just local: it is pushed to the account like a choice made
    // by hand.
    ASSERT_TRUE(server.waitFor([&] { return patchesWith("audio").size() == 1; }));
}

TEST_F(SettingsScreensTest, ConsentIsGrantedAtOnceAndWithdrawnOnlyAfterTheConfirmation)
{
    startGlobal(kSettingsMailUser);
    makeState(false);
    show("AiConsentSettingsView", 600);
    EXPECT_FALSE(switchOn("aiConsentRow"));
    EXPECT_EQ(text("aiConsentNote"), "你可随时撤回 · 撤回后翻译功能将停用");
    toggle("aiConsentRow");
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::aiConsent));
    EXPECT_NO_THROW(AiConsentGate::require(defaults));

    // Turning the switch off only asks. Until the alert is answered, both the switch and the
    // stored consent stay on.
    toggle("aiConsentRow");
    // The alert stays in the scene between openings, so this pointer serves for both questions
    // below.
    QObject *alert = loader.find("revokeConsentAlert");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(alert); }));
    EXPECT_EQ(text("revokeConsentAlert:title"), "撤回 AI 数据同意？");
    EXPECT_TRUE(switchOn("aiConsentRow"));
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::aiConsent));
    capture("confirm withdrawal");
    choose("revokeConsentAlert:取消");
    ASSERT_TRUE(test::waitFor([&] { return isClosed(alert); }));
    EXPECT_TRUE(defaults.boolValue(LexoSettingsKeys::aiConsent));

    // Asked again after the cancel; this time the answer withdraws the consent.
    toggle("aiConsentRow");
    ASSERT_TRUE(test::waitFor([&] { return isOpen(alert); }));
    choose("revokeConsentAlert:撤回");
    ASSERT_TRUE(test::waitFor([&] { return isClosed(alert); }));
    EXPECT_FALSE(defaults.boolValue(LexoSettingsKeys::aiConsent));
    EXPECT_FALSE(switchOn("aiConsentRow"));
    // With the consent gone, require() has to throw. The failure line is reached only if it
    // returns, and the code checked below tells this error from other domain errors.
    try {
        AiConsentGate::require(defaults);
        ADD_FAILURE() << "the gate let a request through";
    } catch (const DomainError &error) {
        EXPECT_EQ(error.code(), QStringLiteral("domain.ai_consent_required"));
    }
}

// The China edition's disclosure under the consent switch wraps without a separator dot at the head
// or the end of a line, at the page's width and narrower.
TEST_F(SettingsScreensTest, TheChinaDisclosureNeverStartsOrEndsALineWithADot)
{
    startChina(LexoAuthState::anonymous(QStringLiteral("cn-anon")));
    // This disclosure has two separator dots, which gives the wrapping something to get wrong.
    makeState(true, true, {},
        QStringLiteral("你输入的待翻译内容会发到 Lexo 境内后端 · 后端调用阿里云通义千问生成翻译 · 数据不出境"));
    show("AiConsentSettingsView", 600);
    polish();
    QQuickItem *subtitle = inRow("aiConsentRow", "settingsRowSubtitle");
    ASSERT_NE(subtitle, nullptr);
    ASSERT_TRUE(subtitle->property("text").toString().contains(u"数据不出境"));
    // Narrower widths move the line breaks to other places in the text: a subtitle 400 wide is
    // also tried at 360, 320, 280 and 240.
    for (const double share : { 1.0, 0.9, 0.8, 0.7, 0.6 }) {
        for (const QString &line : test::wrappedLines(subtitle, subtitle->width() * share)) {
            EXPECT_FALSE(line.startsWith(u'·') || line.endsWith(u'·')) << share << ": " << line.toStdString();
        }
    }
    capture("china disclosure");
}

TEST_F(SettingsScreensTest, AboutShowsTheLegalLinksAndTheVersionAndChinaItsFilings)
{
    startGlobal(kSettingsMailUser);
    makeState(false);
    show("AboutSettingsView", 600);
    EXPECT_TRUE(shows("aboutLegalSection"));
    // The filings belong to the China edition, so the global page must leave out their section
    // altogether.
    EXPECT_FALSE(shows("aboutFilingSection"));
    // The page puts the "v" in front; the product itself carries the bare number.
    EXPECT_EQ(inRow("aboutVersionRow", "settingsRowSubtitle")->property("text").toString(), "v0.0.0");
    capture("global");
}

TEST_F(SettingsScreensTest, AChinaAboutPageWithoutAnIcpTextHasTheAlgorithmRowAlone)
{
    startChina(LexoAuthState::anonymous(QStringLiteral("cn-anon")));
    // No ICP text is passed, so its row is left out, and with it the divider that would part it
    // from the algorithm row.
    makeState(true);
    show("AboutSettingsView", 600);
    EXPECT_TRUE(shows("aboutFilingSection"));
    EXPECT_FALSE(shows("aboutIcpRow"));
    EXPECT_FALSE(shows("aboutFilingDivider"));
    EXPECT_TRUE(shows("aboutAlgorithmRow"));
    capture("china");
}

} // namespace
} // namespace lexo
