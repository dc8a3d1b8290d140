#include "LexoFeatures/Practice/PracticeViewFixture.h"

#include "support/VisibleItems.h"
#include "support/WaitFor.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace lexo::test {
namespace {

// One drill on screen.
struct SignOutDrill {
    const char *mode;
    // The drill's model practises the group: it has opened it and has its words.
    std::function<bool(PracticeScreenHarness &, const QString &group)> practises;
};

void PrintTo(const SignOutDrill &drill, std::ostream *out)
{
    *out << drill.mode;
}

// An account's one group on the backend: its id, its name and its words.
struct SignOutAccount {
    QString group;
    QString name;
    QStringList words;
};

// The practice screen signed out while one drill shows, again and again: the drill lets go of the old
// account's group and words at once, and shows the next account's group once the library has loaded
// it (as the launch tasks load it for a new session), without the screen being left and opened
// again.
class PracticeSignOutTest : public PracticeViewTest, public ::testing::WithParamInterface<SignOutDrill> {
protected:
    void serveAccount(const SignOutAccount &account)
    {
        s.listening.library.api.groups.clear();
        s.listening.library.api.words.clear();
        serve(account.group, account.name, account.words);
    }
    // The sign-out clean-up as the root runs it over these parts: the library, the drills as the
    // practice screen's entry resets them, then the archive.
    void signOut()
    {
        await(s.listening.library.model.resetForSignOut());
        await(s.spelling.resetForSignOut());
        await(s.typing.resetForSignOut());
        await(s.listening.model->resetForSignOut());
        await(s.listening.archiveStore.resetForSignOut());
        settle();
    }
    [[nodiscard]] bool showsAnyOf(const QStringList &texts) const
    {
        for (const QString &text : texts) {
            if (!visibleTextsContaining(loader.window()->contentItem(), text).isEmpty())
                return true;
        }
        return false;
    }
};

TEST_P(PracticeSignOutTest, TheDrillOnScreenShowsTheNextAccountsLibraryOnceItLoads)
{
    const QList<SignOutAccount> accounts {
        { QStringLiteral("g-a"), QStringLiteral("职场"), { QStringLiteral("Apple pie"), QStringLiteral("kiwi") } },
        { QStringLiteral("g-b"), QStringLiteral("日常"), { QStringLiteral("banana"), QStringLiteral("melon") } },
        { QStringLiteral("g-c"), QStringLiteral("旅行"), { QStringLiteral("ticket"), QStringLiteral("train") } },
    };
    serveAccount(accounts.first());
    show(QString::fromLatin1(GetParam().mode));
    ASSERT_TRUE(test::waitFor([&] { return GetParam().practises(s, accounts.first().group); }, 5000));
    settle();
    capture(QStringLiteral("signedIn"));

    for (qsizetype next = 1; next < accounts.size(); ++next) {
        SCOPED_TRACE(next);
        const SignOutAccount &old = accounts.at(next - 1);
        const SignOutAccount &account = accounts.at(next);
        serveAccount(account);
        signOut();
        EXPECT_FALSE(GetParam().practises(s, old.group));
        EXPECT_TRUE(test::waitFor([&] { return !showsAnyOf(QStringList(old.words) << old.name); }, 3000))
            << "the old account's group still shows";

        // The launch tasks load the next account's groups once its session is there.
        await(s.listening.library.model.loadGroups(true));
        ASSERT_TRUE(test::waitFor([&] { return GetParam().practises(s, account.group); }, 5000));
        settle();
        EXPECT_FALSE(showsAnyOf(old.words));
        capture(QStringLiteral("signedOut%1").arg(next));
    }
}

const SignOutDrill kSignOutDrills[] = {
    { "typing",
        [](PracticeScreenHarness &h, const QString &group) {
            return h.typing.session()->state() == PracticeSessionState::running
                && h.typing.session()->selectedID() == group && !h.typing.items().isEmpty();
        } },
    { "spelling",
        [](PracticeScreenHarness &h, const QString &group) {
            return h.spelling.session()->state() == DrillSession::State::running
                && h.spelling.session()->selectedGroup().id() == group && !h.spelling.items().isEmpty();
        } },
    { "listening",
        [](PracticeScreenHarness &h, const QString &group) {
            return h.listening.model->displayPhaseCase() == ListeningViewModel::Phase::ready
                && h.listening.model->session()->selectedGroup().id() == group && !h.listening.model->words().isEmpty();
        } },
};

INSTANTIATE_TEST_SUITE_P(Drills, PracticeSignOutTest, ::testing::ValuesIn(kSignOutDrills),
    [](const ::testing::TestParamInfo<SignOutDrill> &info) { return std::string(info.param.mode); });

} // namespace
} // namespace lexo::test
