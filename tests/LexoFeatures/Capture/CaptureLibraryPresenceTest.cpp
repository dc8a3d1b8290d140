#include "LexoFeatures/Capture/CaptureLibraryPresence.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Library/LibraryStore.h"
#include "domain/errors/NetworkError.h"
#include "support/Await.h"
#include "support/Settle.h"
#include "support/WaitFor.h"
#include "support/fakes/LibFakeApi.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::libGroup;
using test::libWord;
using test::settle;
using test::waitFor;

// A timeline whose translations found words in the library's groups, over a real library store.
struct PresenceRig {
    CaptureRig capture;
    test::LibFakeApi api;
    LibraryStore store { api, nullptr };
    CaptureLibraryPresence presence { capture.timeline(), store };

    PresenceRig()
    {
        api.groups = { libGroup(QStringLiteral("g1"), QStringLiteral("雅思")),
            libGroup(QStringLiteral("g2"), QStringLiteral("托福")) };
        api.words.insert(QStringLiteral("g1"), { libWord(QStringLiteral("1"), QStringLiteral("apple")) });
    }

    // Translates the word; the backend says the group holds it.
    void translate(const QString &word, const QString &group)
    {
        capture.queue().setInputText(word);
        capture.queue().submit(CaptureEntryPoint::main);
        TranslateResult found = result(word);
        found.alreadyInLibraryGroupName = group;
        capture.translation.streams.last().push(Event::done(found));
        settle();
    }
    [[nodiscard]] bool tagged() { return capture.timeline().items().constLast().alreadyInLibraryGroupName.has_value(); }
    // The group's words on the server changed and the library read them again, as its live sync does.
    void changeWords(const QList<LibraryWordResponse> &words)
    {
        api.words.insert(QStringLiteral("g1"), words);
        test::await(store.refreshWords(QStringLiteral("g1")));
        store.notifyContentObservers();
    }
};

// Only the group a translation named is read, once; the turn's tag then follows that group's words
// as the library reads them again, and goes with the group.
TEST(CaptureLibraryPresenceTest, TheTagFollowsTheWordsOfTheGroupTheTranslationNamed)
{
    PresenceRig rig;
    test::await(rig.capture.timeline().restore());
    rig.translate(QStringLiteral("apple"), QStringLiteral("雅思"));
    ASSERT_TRUE(waitFor([&] { return rig.store.wordsByGroup().contains(QStringLiteral("g1")); }));
    settle();
    EXPECT_TRUE(rig.tagged());
    EXPECT_EQ(rig.api.calls, (QStringList { "fetchGroups", "fetchWords:g1" }));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        rig.changeWords({ libWord(QStringLiteral("2"), QStringLiteral("pear")) });
        EXPECT_FALSE(rig.tagged());
        rig.changeWords({ libWord(QStringLiteral("3"), QStringLiteral(" Apple")) });
        EXPECT_TRUE(rig.tagged());
    }

    // The group deleted.
    rig.store.setGroups({ libGroup(QStringLiteral("g2"), QStringLiteral("托福")) });
    rig.store.removeWords(QStringLiteral("g1"));
    rig.store.notifyContentObservers();
    settle();
    EXPECT_FALSE(rig.tagged());
    EXPECT_EQ(rig.api.count(QStringLiteral("fetchWords:g2")), 0);
}

// A failed read of the group's words leaves the turn as its translation said, and is not asked for
// again until the library changes: then once.
TEST(CaptureLibraryPresenceTest, AFailedReadIsAskedForAgainOnlyOnceTheLibraryChanges)
{
    PresenceRig rig;
    rig.api.failures.insert(QStringLiteral("fetchWords"), NetworkError::httpStatus(500).clone());
    test::await(rig.capture.timeline().restore());
    rig.translate(QStringLiteral("apple"), QStringLiteral("雅思"));
    ASSERT_TRUE(waitFor([&] { return rig.api.count(QStringLiteral("fetchWords:g1")) == 1; }));
    settle();
    EXPECT_EQ(rig.api.count(QStringLiteral("fetchWords:g1")), 1);
    EXPECT_TRUE(rig.tagged());

    rig.api.failures.remove(QStringLiteral("fetchWords"));
    rig.api.words.insert(QStringLiteral("g1"), {});
    rig.store.notifyContentObservers();
    ASSERT_TRUE(waitFor([&] { return !rig.tagged(); }));
    settle();
    EXPECT_EQ(rig.api.count(QStringLiteral("fetchWords:g1")), 2);
}

} // namespace
} // namespace lexo
