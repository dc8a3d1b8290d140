#include "Lexo/AppSurface.h"
#include "Lexo/AppWindowHarness.h"
#include "Lexo/ShownTexts.h"
#include "LexoFeatures/Chat/ChatViewModel.h"
#include "LexoFeatures/Feedback/FeedbackViewModel.h"
#include "LexoFeatures/Shell/AppSidebar.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/Await.h"
#include "support/Settle.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <ostream>

namespace lexo {
namespace {

using namespace test;

struct TracesEdition {
    const char *name;
    LexoRegion region;
};

void PrintTo(const TracesEdition &edition, std::ostream *out)
{
    *out << edition.name;
}

const QString tracesEmail = QStringLiteral("reader@example.com");
const QString tracesPhone = QStringLiteral("13800138000");

// What the account holds, each text its own: the group, its words, a turn, the question to the tutor,
// the message to the developers, the nickname (and the edition's contact, below).
const QStringList tracesOfTheAccount { QStringLiteral("旧账号词库"), QStringLiteral("quokka"), QStringLiteral("zephyr"),
    QStringLiteral("wombatturn"), QStringLiteral("旧账号的问题"), QStringLiteral("旧账号的反馈"),
    QStringLiteral("旧夜读者") };

// The clean-up's list against every model the application holds for its screens: after a sign-out no
// object that a screen or the shell reads (followed through everything it holds) keeps a text of the
// account, whatever screen the data was on. A model that holds the account's data and is left out of
// the clean-up's list fails here.
class SignOutTracesTest : public ::testing::TestWithParam<TracesEdition>, public AppWindowHarness {
protected:
    [[nodiscard]] bool china() const { return GetParam().region == LexoRegion::cn; }

    // Every text of every screen's inputs (each screen's page built, as when it first shows) and of
    // what the shell reads.
    [[nodiscard]] ShownTexts shown() const
    {
        ShownTexts texts;
        AppServices *services = AppSurface(*root).services();
        texts.add(QStringLiteral("services"), services);
        for (const AppSidebar section : { AppSidebar::capture, AppSidebar::agent, AppSidebar::library,
                 AppSidebar::practice, AppSidebar::settings }) {
            AppScreen *screen = services->screen(section);
            if (!screen)
                continue;
            const QVariantMap inputs = screen->inputs();
            for (auto input = inputs.cbegin(); input != inputs.cend(); ++input) {
                texts.add(QString(rawValue(section)) + u'.' + input.key(), input.value().value<QObject *>());
            }
        }
        return texts;
    }
    // The account's texts: the common ones and the edition's contact as the account row shows it.
    [[nodiscard]] QStringList accountTexts() const
    {
        return QStringList(tracesOfTheAccount) << (china() ? QStringLiteral("138****8000") : tracesEmail);
    }
    // The texts naming the account's traces, or the group or uid by id.
    [[nodiscard]] QStringList traces(const QStringList &ids) const
    {
        const ShownTexts texts = shown();
        QStringList found;
        for (const QString &trace : accountTexts())
            found.append(texts.holding(trace));
        for (const ShownTexts::Text &text : texts.texts()) {
            if (ids.contains(text.text))
                found.append(text.path + u": " + text.text);
        }
        return found;
    }
};

TEST_P(SignOutTracesTest, NoScreenKeepsAnythingOfTheAccountAfterItSignedOut)
{
    const QString uid = china() ? backend.addPhoneAccount(tracesPhone, QStringLiteral("旧夜读者"))
                                : backend.addEmailAccount(tracesEmail, QStringLiteral("旧夜读者"));
    backend.addTurn(uid, QStringLiteral("wombatturn"), QStringLiteral("袋熊"));
    const QString group = backend.addLibrary(uid, QStringLiteral("旧账号词库"),
        { { QStringLiteral("quokka"), QStringLiteral("短尾矮袋鼠") },
            { QStringLiteral("zephyr"), QStringLiteral("和风") } });
    backend.startNewSessionsWith(QStringLiteral("收集箱"), { { QStringLiteral("banana"), QStringLiteral("香蕉") } });
    defaults.setValue(LexoSettingsKeys::onboardingCompleted, true);
    defaults.setValue(LexoSettingsKeys::aiConsent, true);
    makeRoot(GetParam().region);
    root->start();
    root->shell().contentAppeared();
    AccountModel &account = *AppSurface(*root).account();
    ASSERT_TRUE(waitFor([&] { return account.hasSession(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(signIn(china() ? tracesPhone : tracesEmail));
    LibraryViewModel &library = *AppSurface(*root).library();
    ASSERT_TRUE(
        waitFor([&] { return library.groups().size() == 1 && library.groups().constFirst().id == group; }, 10000));
    ASSERT_TRUE(waitFor([&] { return AppSurface(*root).capture()->timeline().items().size() == 1; }, 10000));

    // The account's data on every screen: the library's group open, a conversation with the tutor and
    // a card of it saved into the group, every drill on the group, a message to the developers.
    library.selectGroup(group);
    ChatViewModel &chatModel = *AppSurface(*root).input<ChatViewModel>(AppSidebar::agent, "viewModel");
    ChatConversation &chat = *chatModel.conversation();
    ChatWordCards &cards = *chatModel.wordCards();
    ASSERT_TRUE(chat.send(QStringLiteral("旧账号的问题: what is apple?")));
    ASSERT_TRUE(waitFor([&] { return !chat.isSending() && chat.messageModel()->messages().size() == 2; }, 10000));
    cards.openWord(QStringLiteral("apple"));
    ASSERT_TRUE(waitFor([&] { return cards.currentCard() && cards.currentCard()->state.result(); }, 10000));
    await(cards.runLoadGroups());
    await(cards.runSaveCard(group));
    await(AppSurface(*root).typing()->session()->runStart());
    await(AppSurface(*root).spelling()->session()->runStart());
    await(AppSurface(*root).listening()->session()->runReload());
    FeedbackViewModel &feedback = *AppSurface(*root).services()->feedbackViewModel();
    feedback.setDraft(QStringLiteral("旧账号的反馈"));
    await(feedback.runSend());
    settle();
    const QStringList ids { uid, group };
    // Each trace is there to be found.
    const QStringList before = traces(ids);
    const QStringList everything = accountTexts() << ids;
    for (const QString &trace : everything) {
        EXPECT_TRUE(std::any_of(before.cbegin(), before.cend(), [&](const QString &found) {
            return found.endsWith(u": " + trace) || found.contains(trace);
        })) << trace.toStdString();
    }

    await(account.runSignOut());
    ASSERT_TRUE(waitFor(
        [&] {
            return account.isAnonymous() && library.groups().size() == 1
                && library.groups().constFirst().name == QStringLiteral("收集箱");
        },
        10000));
    settle();
    const QStringList after = traces(ids);
    EXPECT_TRUE(after.isEmpty()) << after.join(u'\n').toStdString();
}

const TracesEdition kTracesEditions[] = { { "global", LexoRegion::intl }, { "china", LexoRegion::cn } };

INSTANTIATE_TEST_SUITE_P(Editions, SignOutTracesTest, ::testing::ValuesIn(kTracesEditions),
    [](const ::testing::TestParamInfo<TracesEdition> &info) { return std::string(info.param.name); });

} // namespace
} // namespace lexo
