#include "LexoFeatures/Chat/ChatViewModel.h"

#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Chat/ChatFakes.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/fakes/IdentityFakes.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <functional>
#include <string_view>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::chatCardResult;

// The model with both its parts, over fakes: what it does to both at once.
class ChatViewModelTest : public ::testing::Test {
protected:
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeChatStream chat;
    test::FakeTranslation translation;
    test::FakeMobileCapture capture;
    test::FakeLibrary library;
    test::FakeLibraryGroups libraryModel { capture, &library };
    test::FakeCrashReporter reporter;
    test::ManualClock clock;
    test::LogCapture log;
    test::FakeSessionGate session { true };
    ChatViewModel model { chat, session, &translation, &libraryModel, &library, nullptr, nullptr, defaults, reporter,
        clock };
    ChatConversation &conversation = *model.conversation();
    ChatWordCards &cards = *model.wordCards();

    ~ChatViewModelTest() override
    {
        conversation.cancelStream();
        test::settle();
    }

    [[nodiscard]] QStringList words() { return test::cardWords(cards); }
    [[nodiscard]] const OpenWordCard &card(const QString &word) { return test::openedCard(cards, word); }
    // Opens a word and answers its lookup with a result.
    void openLoaded(const QString &word)
    {
        cards.openWord(word);
        translation.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(word)));
        test::settle();
    }
};

TEST_F(ChatViewModelTest, ANewConversationDropsTheCardsAndLateResults)
{
    openLoaded(QStringLiteral("A"));
    cards.openWord(QStringLiteral("B"));
    model.newConversation();
    EXPECT_TRUE(cards.cardModel()->cards().isEmpty());
    EXPECT_EQ(cards.wordIndex(), std::nullopt);
    translation.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(QStringLiteral("B"))));
    test::settle();
    EXPECT_TRUE(cards.cardModel()->cards().isEmpty());
}

// A sign-out in the middle of each kind of work, one after another on the same model: nothing of
// the account that ended stays, and what was on its way for it changes nothing of the next one's
// (not its cards, its group list or the group its saves go to).
TEST_F(ChatViewModelTest, ASignOutForgetsTheAccountAndWhatWasOnItsWayForIt)
{
    struct OnItsWay {
        const char *name;
        // Starts the work on the account about to sign out.
        std::function<void()> start;
        // Ends it, after the sign-out and once the next account opened the same word.
        std::function<void()> end;
    };
    const QList<OnItsWay> cases {
        { "a reply streaming",
            [this] {
                conversation.send(QStringLiteral("and walk?"));
                chat.reply().push(ChatStreamEvent::text(QStringLiteral("Walk is")));
                test::settle();
            },
            [this] {
                chat.reply().push(ChatStreamEvent::text(QStringLiteral(" slow.")));
                chat.reply().push(ChatStreamEvent::done());
            } },
        { "a save",
            [this] {
                capture.holdUploads = true;
                cards.saveCardTo(QStringLiteral("g-old"));
            },
            [this] {
                capture.holdUploads = false;
                ASSERT_FALSE(capture.heldUploads.isEmpty());
                capture.heldUploads.takeLast().succeed(true);
            } },
        { "a failing removal",
            [this] {
                test::await(cards.runSaveCard(QStringLiteral("g-old")));
                library.holdDeletes = true;
                library.deleteError = std::shared_ptr<const LexoError>(test::serverDown().clone());
                cards.unsaveCard();
            },
            [this] {
                library.holdDeletes = false;
                library.releaseDeletes();
                library.heldDeletes = {};
            } },
        { "a group load",
            [this] {
                library.holdFetches = true;
                cards.loadGroups();
            },
            [this] {
                library.holdFetches = false;
                library.groups = { test::libraryGroup(QStringLiteral("g-old"), QStringLiteral("旧词库")) };
                ASSERT_FALSE(library.heldFetches.isEmpty());
                library.heldFetches.takeLast().succeed(true);
            } },
    };
    for (const OnItsWay &c : cases) {
        SCOPED_TRACE(c.name);
        // The account's conversation, a card of it and its group list.
        library.groups = { test::libraryGroup(QStringLiteral("g-old"), QStringLiteral("旧词库")) };
        conversation.send(QStringLiteral("What does run mean?"));
        chat.reply().push(ChatStreamEvent::start(QStringLiteral("conv-old")));
        chat.reply().push(ChatStreamEvent::done());
        test::settle();
        openLoaded(QStringLiteral("run"));
        if (std::string_view(c.name) != "a group load")
            test::await(cards.runLoadGroups());
        c.start();

        test::await(model.resetForSignOut());
        EXPECT_TRUE(conversation.messageModel()->messages().isEmpty());
        EXPECT_EQ(conversation.conversationId(), std::nullopt);
        EXPECT_FALSE(conversation.isSending());
        EXPECT_TRUE(cards.cardModel()->cards().isEmpty());
        EXPECT_EQ(cards.wordIndex(), std::nullopt);
        EXPECT_TRUE(cards.groups().isEmpty());
        const std::optional<QString> lastUsedGroup = defaults.string(LexoSettingsKeys::captureLastUsedGroupID);

        // The next account opens the same word; then the old work ends.
        openLoaded(QStringLiteral("run"));
        c.end();
        test::settle();
        EXPECT_TRUE(conversation.messageModel()->messages().isEmpty());
        EXPECT_EQ(words(), QStringList { QStringLiteral("run") });
        EXPECT_EQ(card(QStringLiteral("run")).saveState, ChatCardSaveState::idle());
        EXPECT_TRUE(cards.groups().isEmpty());
        EXPECT_EQ(defaults.string(LexoSettingsKeys::captureLastUsedGroupID), lastUsedGroup);

        // Its groups are fetched anew, and its first question starts a conversation of its own.
        library.groups = { test::libraryGroup(QStringLiteral("g-next"), QStringLiteral("收集箱")) };
        const int fetches = library.groupFetches;
        test::await(cards.runLoadGroups());
        EXPECT_EQ(library.groupFetches, fetches + 1);
        ASSERT_EQ(cards.groups().size(), 1);
        EXPECT_EQ(cards.groups().constFirst().id, QStringLiteral("g-next"));
        conversation.send(QStringLiteral("hello?"));
        EXPECT_EQ(chat.turns.constLast().conversationId, std::nullopt);
        chat.reply().push(ChatStreamEvent::done());
        test::settle();
        test::await(model.resetForSignOut());
        library.deleteError.reset();
    }
}

} // namespace
} // namespace lexo
