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
    // The group the last turn's tag names; none without a tag.
    [[nodiscard]] std::optional<QString> taggedGroup() const
    {
        return capture.model->timeline().items().constLast().alreadyInLibraryGroupName;
    }
    // The turn's tag; none without a tag or without the turn.
    [[nodiscard]] std::optional<QString> tagOf(const QString &turnID) const
    {
        const std::optional<CaptureTimelineItem> turn = capture.model->timeline().item(turnID);
        return turn ? turn->alreadyInLibraryGroupName : std::nullopt;
    }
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
    // Once the word left the group, the other group was read, once, to see whether it holds it now.
    EXPECT_EQ(rig.api.count(QStringLiteral("fetchWords:g2")), 1);
}

// The word leaves the group the translation named and is saved into another: the tag names the group
// that holds it now, and the group it came back to after that. Three rounds.
TEST(CaptureLibraryPresenceTest, AWordSavedIntoAnotherGroupKeepsTheTagUnderThatGroup)
{
    PresenceRig rig;
    test::await(rig.capture.timeline().restore());
    rig.translate(QStringLiteral("apple"), QStringLiteral("雅思"));
    ASSERT_TRUE(waitFor([&] { return rig.taggedGroup() == QStringLiteral("雅思"); }));
    const auto holdIn = [&rig](const QString &holder, const QString &other) {
        rig.api.words.insert(holder, { libWord(QStringLiteral("7"), QStringLiteral("apple")) });
        rig.api.words.insert(other, { libWord(QStringLiteral("8"), QStringLiteral("pear")) });
        for (const QString &group : { holder, other }) {
            if (rig.store.wordsByGroup().contains(group))
                test::await(rig.store.refreshWords(group));
        }
        rig.store.notifyContentObservers();
    };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        holdIn(QStringLiteral("g2"), QStringLiteral("g1"));
        EXPECT_TRUE(waitFor([&] { return rig.taggedGroup() == QStringLiteral("托福"); }))
            << rig.taggedGroup().value_or(QStringLiteral("-")).toStdString();
        holdIn(QStringLiteral("g1"), QStringLiteral("g2"));
        EXPECT_TRUE(waitFor([&] { return rig.taggedGroup() == QStringLiteral("雅思"); }))
            << rig.taggedGroup().value_or(QStringLiteral("-")).toStdString();
    }
    // Nothing holds it: no tag.
    rig.api.words.insert(QStringLiteral("g1"), {});
    test::await(rig.store.refreshWords(QStringLiteral("g1")));
    rig.store.notifyContentObservers();
    settle();
    EXPECT_FALSE(rig.tagged());
}

// The tag follows the group the translation named, by what the library knows of it: renamed, the group
// keeps the tag and the tag names it anew; a group given the old name takes nothing. Three renames.
TEST(CaptureLibraryPresenceTest, ARenamedGroupKeepsTheTagUnderItsNewName)
{
    PresenceRig rig;
    test::await(rig.capture.timeline().restore());
    rig.translate(QStringLiteral("apple"), QStringLiteral("雅思"));
    ASSERT_TRUE(waitFor([&] { return rig.store.wordsByGroup().contains(QStringLiteral("g1")); }));
    settle();
    ASSERT_EQ(rig.taggedGroup(), QStringLiteral("雅思"));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const QString renamed = QStringLiteral("雅思 %1").arg(round);
        rig.store.setGroups(
            { libGroup(QStringLiteral("g1"), renamed), libGroup(QStringLiteral("g2"), QStringLiteral("托福")) });
        settle();
        EXPECT_EQ(rig.taggedGroup(), renamed);
        rig.store.setGroups(
            { libGroup(QStringLiteral("g1"), renamed), libGroup(QStringLiteral("g2"), QStringLiteral("托福")),
                libGroup(QStringLiteral("g9"), QStringLiteral("雅思")) });
        settle();
        EXPECT_EQ(rig.taggedGroup(), renamed);
    }
    EXPECT_EQ(rig.api.count(QStringLiteral("fetchWords:g9")), 0);
}

// Turns cached before the cache kept what their translation said (no group, not even an empty one)
// find their words in the library's groups at the next start, and the cache keeps the group found,
// or that none holds it; a turn cached with an empty group (its translation found it in none) asks
// nothing. At the start after that, only the group found is read.
TEST(CaptureLibraryPresenceTest, TurnsCachedWithoutAGroupFindTheirWordsInTheLibrary)
{
    QList<CaptureTurnWire> cachedRows;
    QList<CaptureTurnWire> serverRows;
    {
        PresenceRig rig;
        rig.api.words.insert(QStringLiteral("g2"), { libWord(QStringLiteral("5"), QStringLiteral("pear")) });
        CaptureTurnWire inNone = test::wire(QStringLiteral("T3"), 3, QStringLiteral("pear"));
        inNone.alreadyInLibraryGroupName = QString();
        rig.capture.cache.rows = { test::wire(QStringLiteral("T1"), 1, QStringLiteral("apple")),
            test::wire(QStringLiteral("T2"), 2, QStringLiteral("kiwi")), inNone };
        rig.capture.sync.timeline = rig.capture.cache.rows;
        for (CaptureTurnWire &turn : rig.capture.sync.timeline)
            turn.alreadyInLibraryGroupName.reset();
        serverRows = rig.capture.sync.timeline;
        test::await(rig.capture.timeline().restore());
        ASSERT_TRUE(waitFor([&] { return rig.tagOf(QStringLiteral("T1")) == QStringLiteral("雅思"); }));
        settle();
        EXPECT_EQ(rig.tagOf(QStringLiteral("T2")), std::nullopt);
        EXPECT_EQ(rig.tagOf(QStringLiteral("T3")), std::nullopt);
        const auto cachedClaim = [&rig](const QString &id) -> QString {
            for (const CaptureTurnWire &row : rig.capture.cache.rows) {
                if (row.clientId == id)
                    return row.alreadyInLibraryGroupName.value_or(QStringLiteral("(none)")) + u'/'
                        + row.alreadyInLibraryGroupId.value_or(QStringLiteral("(none)"));
            }
            return QStringLiteral("(no row)");
        };
        ASSERT_TRUE(waitFor([&] { return cachedClaim(QStringLiteral("T1")) == QStringLiteral("雅思/g1"); }));
        EXPECT_EQ(cachedClaim(QStringLiteral("T2")), QStringLiteral("/(none)"));
        EXPECT_EQ(cachedClaim(QStringLiteral("T3")), QStringLiteral("/(none)"));
        cachedRows = rig.capture.cache.rows;
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        PresenceRig next;
        next.api.words.insert(QStringLiteral("g2"), { libWord(QStringLiteral("5"), QStringLiteral("pear")) });
        next.capture.cache.rows = cachedRows;
        next.capture.sync.timeline = serverRows;
        test::await(next.capture.timeline().restore());
        ASSERT_TRUE(waitFor([&] { return next.tagOf(QStringLiteral("T1")) == QStringLiteral("雅思"); }));
        settle();
        EXPECT_EQ(next.tagOf(QStringLiteral("T2")), std::nullopt);
        EXPECT_EQ(next.api.calls, (QStringList { "fetchGroups", "fetchWords:g1" }));
    }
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
