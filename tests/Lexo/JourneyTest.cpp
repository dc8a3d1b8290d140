#include "Lexo/AppSurface.h"
#include "Lexo/AppWindowHarness.h"
#include "Lexo/LexoMacApp.h"
#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Accounts/CnLoginViewModel.h"
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"
#include "LexoFeatures/Capture/CaptureViewModel.h"
#include "LexoFeatures/Shell/ShellWindowController.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "emulator/BackendEmulator.h"
#include "support/Await.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace lexo {
namespace {

using namespace test;

const QString journeyEmail = QStringLiteral("reader@example.com");
const QString journeyPhone = QStringLiteral("13800138000");
const QString journeyNickname = QStringLiteral("夜读者");
const QString journeyAvatar = QStringLiteral("bottts-07");
const QString expiredText = QStringLiteral("登录已过期");

// Every text the window shows: visible items with a text, popups included.
void collectShownTexts(const QQuickItem *item, QStringList &texts)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        texts.append(text.toString());
    for (const QQuickItem *child : item->childItems())
        collectShownTexts(child, texts);
}

struct Edition {
    const char *name;
    LexoRegion region;
};

void PrintTo(const Edition &edition, std::ostream *out)
{
    *out << edition.name;
}

// The whole application on the backend emulator, from a new data folder, settings and keyring: the
// window as main builds it, then the services after its first frame.
class JourneyTest : public ::testing::TestWithParam<Edition>, public AppWindowHarness {
protected:
    [[nodiscard]] bool china() const { return GetParam().region == LexoRegion::cn; }

    // An account on the backend with two turns, a nickname and an avatar.
    QString seedAccount()
    {
        const QString uid = china() ? backend.addPhoneAccount(journeyPhone, journeyNickname, journeyAvatar)
                                    : backend.addEmailAccount(journeyEmail, journeyNickname, journeyAvatar);
        backend.addTurn(uid, QStringLiteral("serendipity"), QStringLiteral("意外发现珍奇事物的本领"));
        backend.addTurn(uid, QStringLiteral("run"), QStringLiteral("跑"));
        return uid;
    }

    void completedOnboarding()
    {
        defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
    }

    void launch()
    {
        makeRoot(GetParam().region);
        // As main does it: the window first, the services after its first frame.
        window = qobject_cast<QQuickWindow *>(loader.load(QUrl(QStringLiteral("qrc:/Lexo/Features/Shell/AppShell.qml")),
            { { QStringLiteral("shell"), QVariant::fromValue(&root->shell()) } }));
        ASSERT_TRUE(window);
        window->requestActivate();
        ASSERT_TRUE(waitFor([this] { return window->isExposed(); }));
        root->start();
    }

    // Once the launch is through: a session, live sync and the timeline asked for with its token.
    void waitForSession()
    {
        ASSERT_TRUE(waitFor(
            [this] { return AppSurface(*root).account() && AppSurface(*root).account()->hasSession(); }, 10000));
        ASSERT_TRUE(server.waitForHeldStreams(1, 10000));
        ASSERT_TRUE(waitFor([this] { return timelineLoadsOf(AppSurface(*root).account()->uid()) >= 1; }, 10000));
        ASSERT_TRUE(waitFor([this] { return !AppSurface(*root).capture()->isLoadingTimeline(); }, 10000));
        settle();
    }

    [[nodiscard]] int timelineLoadsOf(const QString &uid) const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path == "/api/capture/timeline" && backend.accountOf(request) == uid ? 1 : 0;
        return count;
    }

    // The item of that name on screen (the window's item tree, open popups included).
    [[nodiscard]] QQuickItem *item(const QString &name) const { return itemIn(window->contentItem(), name); }
    static QQuickItem *itemIn(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = itemIn(child, name))
                return found;
        }
        return nullptr;
    }
    [[nodiscard]] bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    [[nodiscard]] QStringList shownTexts() const
    {
        QStringList texts;
        collectShownTexts(window->contentItem(), texts);
        return texts;
    }
    [[nodiscard]] bool showsText(const QString &text) const
    {
        const QStringList texts = shownTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const QString &shown) { return shown.contains(text); });
    }

    void capture(const QString &state)
    {
        settle();
        QTest::qWait(50); // one frame of the new state on screen
        loader.capture(state);
    }

    // Sign in with the edition's code login, as the sign-in sheet does it.
    void signIn()
    {
        AccountModel &account = *AppSurface(*root).account();
        if (china()) {
            auto *model = qobject_cast<CnAccountViewModel *>(&account);
            ASSERT_TRUE(model);
            CnLoginViewModel login(model->otp(), model->auth(), clock);
            login.setPhone(journeyPhone);
            login.setAgreedToTerms(true);
            await(login.runSendCode());
            login.setCode(QString::fromLatin1(BackendEmulator::code));
            await(login.runVerify());
            ASSERT_FALSE(login.hasError()) << login.errorMessage().value_or(QString()).toStdString();
        } else {
            auto *model = qobject_cast<AccountViewModel *>(&account);
            ASSERT_TRUE(model);
            OTPLoginViewModel login(model->otp(), model->auth(), clock);
            login.setMode(OTPLoginViewModel::Mode::login);
            login.setEmail(journeyEmail);
            await(login.runSendCode());
            login.setCode(QString::fromLatin1(BackendEmulator::code));
            await(login.runVerify());
            ASSERT_FALSE(login.hasError()) << login.lastErrorState().message.toStdString();
        }
        ASSERT_TRUE(waitFor([&] { return account.isSignedIn(); }, 10000));
    }

    [[nodiscard]] int turnCards() const { return int(AppSurface(*root).capture()->timeline().items().size()); }

    QQuickWindow *window = nullptr;
};

TEST_P(JourneyTest, AFirstStartShowsTheEmptyTranslateScreenOnceOnboardingIsDone)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    // The sheet is built once the window's first frame is on screen.
    ASSERT_TRUE(waitFor([&] { return loader.find(QStringLiteral("onboardingSheet")) != nullptr; }, 10000));
    const QPointer<QObject> sheet = loader.find(QStringLiteral("onboardingSheet"));
    ASSERT_TRUE(waitFor([&] { return sheet->property("opened").toBool(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return root->isStarted() && shows(QStringLiteral("captureInput")); }, 10000));
    settle();
    // The sheet is modal: what is typed behind it reaches no input.
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(AppSurface(*root).capture()->inputText(), QString());
    EXPECT_FALSE(AppSurface(*root).capture()->state().hasQuery());
    EXPECT_EQ(item(QStringLiteral("captureInput"))->property("text").toString(), QString());
    capture(QStringLiteral("onboarding"));

    loader.click(item(QStringLiteral("onboardingNext")));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("onboardingStart")); }));
    loader.click(item(QStringLiteral("onboardingConsent")));
    loader.click(item(QStringLiteral("onboardingStart")));
    // The finished onboarding's sheet closes and is let go.
    ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
    ASSERT_NO_FATAL_FAILURE(waitForSession());

    EXPECT_TRUE(shows(QStringLiteral("captureEmptyState")));
    EXPECT_FALSE(showsText(expiredText)) << shownTexts().join(u" | ").toStdString();
    EXPECT_EQ(backend.refusals(), QList<QByteArray>());
    // Every request that carries a token carries the first session's.
    const QString first = backend.anonymousAccounts().value(0);
    ASSERT_FALSE(first.isEmpty());
    for (const auto &request : server.requests()) {
        if (request.hasHeader("Authorization")) {
            EXPECT_EQ(backend.accountOf(request), first) << request.path.toStdString();
        }
    }
    capture(QStringLiteral("empty"));
}

TEST_P(JourneyTest, SigningInBringsTheAccountsTurnsNicknameAndAvatarAndSigningOutLeavesTheEmptyScreen)
{
    const QString uid = seedAccount();
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    ASSERT_TRUE(shows(QStringLiteral("captureEmptyState")));

    ASSERT_NO_FATAL_FAILURE(signIn());
    // On screen without any navigation: the turns, the nickname and the avatar.
    ASSERT_TRUE(waitFor([&] { return turnCards() == 2 && showsText(QStringLiteral("serendipity")); }, 10000));
    ASSERT_TRUE(waitFor([&] { return defaults.string(LexoSettingsKeys::nickname) == journeyNickname; }, 10000));
    EXPECT_EQ(defaults.string(LexoSettingsKeys::avatarId), journeyAvatar);
    EXPECT_FALSE(shows(QStringLiteral("captureEmptyState")));
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("accountRowTitle"))->property("text") == journeyNickname; }));
    EXPECT_EQ(item(QStringLiteral("accountRowAvatar"))->property("avatarID").toString(), journeyAvatar);
    capture(QStringLiteral("signed-in"));

    // A translation of the account's, then the sign-out: the empty screen, nothing of the account.
    loader.click(item(QStringLiteral("captureInput")));
    loader.type(QStringLiteral("apple"));
    loader.key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return turnCards() == 3 && backend.turns(uid).size() == 3; }, 10000));
    AccountModel &account = *AppSurface(*root).account();
    await(account.runSignOut());
    ASSERT_TRUE(waitFor([&] { return account.isAnonymous(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return shows(QStringLiteral("captureEmptyState")); }, 10000));
    settle();
    EXPECT_EQ(turnCards(), 0);
    for (const QString &word : { QStringLiteral("serendipity"), QStringLiteral("apple"), journeyNickname })
        EXPECT_FALSE(showsText(word)) << word.toStdString();
    capture(QStringLiteral("signed-out"));

    // Back in: the turns return, the new one included.
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(waitFor([&] { return turnCards() == 3 && showsText(QStringLiteral("apple")); }, 10000));
    EXPECT_FALSE(showsText(expiredText));
    capture(QStringLiteral("signed-in-again"));
}

TEST_P(JourneyTest, AStreamRejectedAfterARefreshOffersRetryWhichStreamsToTheEnd)
{
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    backend.expireTokens();

    loader.click(item(QStringLiteral("captureInput")));
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Return);
    CaptureViewModel &capture = *AppSurface(*root).capture();
    ASSERT_TRUE(waitFor([&] { return capture.state().kind() == CaptureState::Kind::failed; }, 10000));
    ASSERT_TRUE(capture.state().error());
    EXPECT_TRUE(capture.state().error()->isRetryable());
    ASSERT_TRUE(waitFor([&] { return showsText(QStringLiteral("重试")); }));
    EXPECT_FALSE(showsText(expiredText)) << shownTexts().join(u" | ").toStdString();
    this->capture(QStringLiteral("retry-offered"));

    capture.retry();
    ASSERT_TRUE(waitFor([&] { return capture.state().kind() == CaptureState::Kind::finalized; }, 10000));
    ASSERT_TRUE(waitFor([&] { return turnCards() == 1 && showsText(QStringLiteral("你好")); }, 10000));
    EXPECT_FALSE(showsText(QStringLiteral("重试")));
    this->capture(QStringLiteral("retried"));
}

const Edition kJourneyEditions[] = { { "global", LexoRegion::intl }, { "china", LexoRegion::cn } };

INSTANTIATE_TEST_SUITE_P(Editions, JourneyTest, ::testing::ValuesIn(kJourneyEditions),
    [](const ::testing::TestParamInfo<Edition> &info) { return std::string(info.param.name); });

// China: the server rejects the signed-in user's refresh token; the user is signed out, told once,
// and nothing of the account stays on screen.
using ChinaJourneyTest = JourneyTest;

TEST_P(ChinaJourneyTest, ARevokedRefreshTokenSignsOutWithOneToast)
{
    seedAccount();
    completedOnboarding();
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(waitFor([&] { return turnCards() == 2; }, 10000));

    backend.expireTokens();
    backend.revokeRefreshTokens();
    loader.click(item(QStringLiteral("captureInput")));
    loader.type(QStringLiteral("hello"));
    loader.key(Qt::Key_Return);
    AccountModel &account = *AppSurface(*root).account();
    ASSERT_TRUE(waitFor([&] { return !account.isSignedIn(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return showsText(QStringLiteral("登录已失效，请重新登录")); }, 10000));
    ASSERT_TRUE(waitFor([&] { return account.isAnonymous(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return turnCards() == 0; }, 10000));
    settle();
    const QStringList texts = shownTexts();
    EXPECT_EQ(texts.count(QStringLiteral("登录已失效，请重新登录")), 1) << texts.join(u" | ").toStdString();
    EXPECT_FALSE(showsText(QStringLiteral("serendipity")));
    EXPECT_FALSE(defaults.contains(LexoSettingsKeys::nickname));
    capture(QStringLiteral("signed-out-by-server"));
}

INSTANTIATE_TEST_SUITE_P(Edition, ChinaJourneyTest, ::testing::Values(Edition { "china", LexoRegion::cn }),
    [](const ::testing::TestParamInfo<Edition> &info) { return std::string(info.param.name); });

} // namespace
} // namespace lexo
