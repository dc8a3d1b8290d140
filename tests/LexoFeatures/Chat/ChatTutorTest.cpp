/*
 * Checks how a ChatTutor wires its parts: the HTTP sessions of its two clients, and what its word
 * cards do when the identity session changes user. Each test hands the tutor one braced list of
 * dependencies made of locals declared before it, so they outlive it. The first test only inspects
 * the clients, while the second finishes a lookup through a fake stream, saves the card and then
 * walks through a series of sign-in states.
 */
#include "LexoFeatures/Chat/ChatTutor.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Chat/ChatFakes.h"
#include "LexoFeatures/Chat/ChatViewModel.h"
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/AuthHeaderInjecting.h"
#include "support/Await.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeIdentitySession.h"
#include "support/fakes/IdentityFakes.h"

#include <QSet>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// Completes at once and leaves the request as it came, so a client can be built without any
// account behind it.
class NoHeaders final : public AuthHeaderInjecting {
public:
    QCoro::Task<void> inject(HttpRequest &, bool) override { co_return; }
};

// A reply streams for minutes and a recording uploads for seconds: neither holds up the other or
// the main client, and neither waits for the AI-consent gate the main client runs.
TEST(ChatTutorTest, EachLongSessionClientHasASessionOfItsOwnAndNoConsentGate)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    NoHeaders headers;
    MonotonicClock clock;
    test::FakeCrashReporter reporter;
    // Held for the whole test, so its address cannot be reused by a session made later and the
    // pointer comparison below stays meaningful.
    const std::shared_ptr<HttpSession> mainSession = ApiClient::makeSession();
    test::FakeMobileCapture capture;
    test::FakeLibraryGroups library { capture };
    test::FakeSessionGate session { true };
    const ChatTutor tutor({ QUrl(QStringLiteral("http://127.0.0.1:9/")), headers, nullptr, nullptr, library, nullptr,
        nullptr, defaults, reporter, clock, nullptr, session });

    // A set drops equal addresses: the main session and the two clients' sessions count as 3 only
    // if all differ, and one shared session would leave 2.
    QSet<HttpSession *> sessions { mainSession.get() };
    for (ApiClient *client : { &tutor.streamClient(), &tutor.transcribeClient() }) {
        EXPECT_FALSE(client->aiRequestGate());
        EXPECT_EQ(client->baseURL(), QUrl(QStringLiteral("http://127.0.0.1:9/")));
        sessions.insert(client->session().get());
    }
    EXPECT_EQ(sessions.size(), 3);
    EXPECT_FALSE(tutor.viewModel().conversation()->isSending());
}

// The word cards follow the users of the identity session: the same user again (a sign-up keeps
// the uid) and a signed-out state (the sign-out clean-up resets the tutor) leave a saved card saved,
// another user finds it unsaved.
TEST(ChatTutorTest, TheWordCardsFollowEachNewUserOfTheSession)
{
    test::TempSettings temp;
    SettingsUserDefaults defaults(temp.settings());
    NoHeaders headers;
    MonotonicClock clock;
    test::FakeCrashReporter reporter;
    test::FakeTranslation translation;
    test::FakeMobileCapture capture;
    test::FakeLibraryGroups library { capture };
    // The first step below signs in with this same uid, which is why it does not count as a new
    // user.
    test::FakeIdentitySession identity { LexoAuthState::anonymous(QStringLiteral("uid-1")) };
    test::FakeSessionGate session { true };
    const ChatTutor tutor({ QUrl(QStringLiteral("http://127.0.0.1:9/")), headers, nullptr, &translation, library,
        nullptr, nullptr, defaults, reporter, clock, &identity, session });
    ChatWordCards &cards = *tutor.viewModel().wordCards();
    cards.openWord(QStringLiteral("run"));
    translation.streams.last().push(QuickTranslateStreamEvent::done(test::chatCardResult(QStringLiteral("run"))));
    test::settle();
    // Looks the card up on each call, because a reference into the model's list could go stale
    // once the cards change.
    const auto saveState = [&cards] { return test::openedCard(cards, QStringLiteral("run")).saveState.kind(); };

    // The order matters, as each step is compared with the user before it: uid-1 stays uid-1, then
    // uid-2 replaces it, then nobody is signed in, then uid-3 arrives.
    const struct {
        LexoAuthState state;
        ChatCardSaveState::Kind shown;
    } steps[] = {
        { LexoAuthState::signedIn(QStringLiteral("uid-1"), QStringLiteral("a@b.c")), ChatCardSaveState::Kind::saved },
        { LexoAuthState::signedIn(QStringLiteral("uid-2"), QStringLiteral("d@e.f")), ChatCardSaveState::Kind::idle },
        { LexoAuthState::signedOut(), ChatCardSaveState::Kind::saved },
        { LexoAuthState::anonymous(QStringLiteral("uid-3")), ChatCardSaveState::Kind::idle },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.state.uid().value_or(QStringLiteral("signed out")).toStdString());
        // Saves again before each change, so the card starts out saved even after a step that
        // ended idle; without this the third step would expect saved from an unsaved card.
        test::await(cards.runSaveCard(QStringLiteral("g1")));
        ASSERT_EQ(saveState(), ChatCardSaveState::Kind::saved);
        identity.setState(step.state);
        test::settle();
        EXPECT_EQ(saveState(), step.shown);
    }
}

} // namespace
} // namespace lexo
