// The session over the real library store (its client against a loopback server, its cache in a
// SQLite file of a temporary folder) and the real archive store.
#include "LexoFeatures/Practice/drills/DrillSession.h"

#include "LexoFeatures/Library/LibraryStore.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/ListeningArchiveService.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeSyncEngine.h"
#include "support/fakes/LibFakeApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

using test::libGroup;
using test::libWord;
using State = DrillSession::State;

// Wraps a payload in the `success`/`data` object that the group and word routes answer with. An
// empty array becomes `{"data":[],"success":true}`, which is a valid answer and not a failure.
QByteArray enveloped(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } })
        .toJson(QJsonDocument::Compact);
}

template <typename T> QJsonArray jsonArray(const QList<T> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value.toJson());
    return array;
}

// What a drill does when its session opens a group: the group's words, then whether it has any; a
// group with words is where the next drill starts.
QCoro::Task<> openLikeADrill(
    DrillSession *session, LibraryStore *library, QStringList *opened, QString groupID, IntentSlot::Ticket ticket)
{
    QCoro::Task<bool> loading = session->loadWords(groupID, ticket);
    // False ends the coroutine before anything is recorded: `opened` gets no entry and settle() is
    // not called. The test of the older selection relies on this to tell a superseded load from
    // one that landed.
    if (!co_await std::move(loading))
        co_return;
    opened->append(groupID);
    // Asks the library for the words because a true result from loadWords() does not mean there
    // are any. value() gives an empty list for an unknown group, so a missing group and one
    // without words both settle as empty.
    const bool hasWords = !library->wordsByGroup().value(groupID).isEmpty();
    if (hasWords)
        session->remember(groupID);
    session->settle(hasWords);
}

// Members are declared in the order they depend on each other: the library takes a raw pointer to
// the cache, and the session is built over the library, the archive and the defaults. Keep that
// order, since C++ builds members top down and destroys them in reverse.
class DrillSessionTest : public test::ApiClientTest {
protected:
    test::TempFolder folder;
    std::unique_ptr<LibraryCacheStore> cache = LibraryCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
    LibraryApiClient api { client };
    LibraryStore library { api, cache.get() };
    test::TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    test::FakeSyncEngine sync;
    ListeningArchiveService archiveService { client };
    PracticeArchiveStore archive { archiveService, sync, defaults, nullptr };
    QStringList opened;
    std::unique_ptr<DrillSession> session;
    // Every state the session went through, in order.
    QList<State> states;

    void SetUp() override
    {
        // makeIfAvailable() can return null. The fatal check here keeps the test body from running
        // with a library that has no cache behind it.
        ASSERT_TRUE(cache);
        server.setHandler([this](const test::LoopbackServer::Request &request) { return answer(request); });
        make();
    }

    void TearDown() override
    {
        // The session goes before everything it was built over. It also has to go before `states`
        // and `opened`, which its callbacks write to; `states` is declared after it and would
        // otherwise be destroyed first.
        session.reset();
        // Waits for the library's outstanding cache work while the cache and its folder still
        // exist.
        test::await(library.flush());
    }

    // Puts a fresh session in place of the current one. The new one is built before the old one is
    // destroyed, so for a moment two sessions stand on the same library. The signal is connected
    // after construction, so `states` holds nothing the constructor may have announced.
    void make()
    {
        session = std::make_unique<DrillSession>(library, archive, defaults);
        session->setOpenGroup([this](QString groupID, DrillSession::Opening, IntentSlot::Ticket ticket) {
            // session.get() is read when a group opens, not when the callback is set, so the
            // coroutine gets the session the fixture holds at that time.
            return openLikeADrill(session.get(), &library, &opened, std::move(groupID), ticket);
        });
        QObject::connect(
            session.get(), &DrillSession::stateChanged, session.get(), [this] { states.append(session->state()); });
    }

    // The account's groups on the server, each with its words ("id:n" has n words).
    void serve(const QStringList &groups)
    {
        // Groups and words are swapped under the lock that answer() takes, so a request sees
        // either the old account or the new one, not the groups of one with the words of the
        // other.
        QMutexLocker lock(&m_mutex);
        m_groups.clear();
        m_words.clear();
        for (const QString &entry : groups) {
            // "a:2" gives a group with id "a", name "A" and two words made from "a0" and "a1". An
            // entry without a colon has no second part; value(1) is then empty, toInt() gives 0
            // and the group has no words.
            const QStringList parts = entry.split(QLatin1Char(':'));
            m_groups.append(libGroup(parts[0], parts[0].toUpper()));
            QList<LibraryWordResponse> words;
            for (int i = 0; i < parts.value(1).toInt(); ++i)
                words.append(libWord(parts[0] + QString::number(i)));
            m_words.insert(parts[0], words);
        }
    }

    // The words of this group answer only after `delayMs`.
    void slowWords(const QString &groupID, int delayMs)
    {
        QMutexLocker lock(&m_mutex);
        // The delay stays for the rest of the test, because serve() replaces groups and words but
        // leaves `m_slow` alone.
        m_slow.insert(groupID, delayMs);
    }

    void start() { test::await(session->runStart()); }

    // As a sign-out leaves it: nothing in memory, nothing in the cache.
    void emptyLibrary()
    {
        // clear() has to come first: flush() then waits until the emptying has reached the cache
        // too, so the next load cannot find the rows of the account before.
        library.clear();
        test::await(library.flush());
    }

private:
    // Plays the backend by path alone: the group list, the words of one group, the archive, and
    // 404 for the rest. The lock is held for the whole answer, and the delay is handed over in the
    // response instead of being slept here, so a slow group does not block serve() or slowWords().
    Response answer(const test::LoopbackServer::Request &request)
    {
        QMutexLocker lock(&m_mutex);
        const QString path = QString::fromUtf8(request.path);
        const QString groups = QStringLiteral("/api/vocabulary/favorites/groups");
        if (path == groups)
            return Response::json(200, enveloped(jsonArray(m_groups)));
        if (path.startsWith(groups + QLatin1Char('/')) && path.endsWith(QStringLiteral("/words"))) {
            // For ".../groups/a/words", mid() skips the prefix and its slash, leaving "a/words",
            // and section() keeps "a".
            const QString id = path.mid(groups.size() + 1).section(QLatin1Char('/'), 0, 0);
            // A group served with no words still has an entry and answers 200 with an empty list.
            // 404 is for ids that serve() did not name, such as "gone".
            if (!m_words.contains(id))
                return Response::json(404, R"({"success":false,"error":{"code":"NOT_FOUND"}})");
            Response response = Response::json(200, enveloped(jsonArray(m_words.value(id))));
            response.delayMs = m_slow.value(id);
            return response;
        }
        if (path.contains(QStringLiteral("archive")))
            return Response::json(200, R"({"archivedUnitIds":[]})");
        return Response::json(404, R"({"success":false})");
    }

    QMutex m_mutex;
    QList<LibraryGroupResponse> m_groups;
    QMap<QString, QList<LibraryWordResponse>> m_words;
    QMap<QString, int> m_slow;
};

TEST_F(DrillSessionTest, StartLeaveAndStartAgainGoThroughTheStatesOfTheLibraryTheyFind)
{
    const struct {
        const char *name;
        QStringList groups;
        QString lastGroupID;
        State started;
        std::optional<QString> selected;
    } cases[] = {
        { "no groups", {}, {}, State::pickingGroup, std::nullopt },
        { "the last group, with words", { "a:2", "b:1" }, "b", State::running, QStringLiteral("b") },
        { "the last group, without words", { "a:2", "b:0" }, "b", State::empty, QStringLiteral("b") },
        { "the last group gone: the first", { "a:2" }, "gone", State::running, QStringLiteral("a") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty library, and its groups and last group are set before
        // make(), so the new session finds nothing of the case before.
        emptyLibrary();
        serve(c.groups);
        defaults.setValue(LexoSettingsKeys::practiceLastGroupID, c.lastGroupID);
        opened.clear();
        make();
        states.clear();

        start();
        // The first start announces a single state, the one it lands in. Loading shows up in the
        // list only on the later start, which comes from pickingGroup.
        EXPECT_EQ(states, QList<State> { c.started });
        EXPECT_EQ(session->groups().size(), c.groups.size());
        EXPECT_EQ(session->selectedID(), c.selected);
        EXPECT_EQ(session->selectedGroup().id(), c.selected.value_or(QString()));
        EXPECT_EQ(opened, c.selected ? QStringList { *c.selected } : QStringList {});

        // A start while running changes nothing; an empty group opens again.
        start();
        // With "b" running, the second start adds nothing and the count stays 1. With "b" empty it
        // opens once more and makes 2. Without groups nothing is opened either time.
        EXPECT_EQ(opened.size(), c.started == State::running ? 1 : c.selected ? 2 : 0);

        QSignalSpy left(session.get(), &DrillSession::left);
        states.clear();
        session->leave();
        EXPECT_EQ(left.count(), 1);
        EXPECT_EQ(session->selectedID(), std::nullopt);
        EXPECT_EQ(session->state(), State::pickingGroup);

        // Starting again opens the same group anew, through loading.
        start();
        // Where no group was open the state was pickingGroup already, so leaving announces no
        // change and the list begins with loading. In the other cases leaving adds pickingGroup in
        // front.
        const QList<State> again = c.started == State::pickingGroup
            ? QList<State> { State::loadingGroups, State::pickingGroup }
            : QList<State> { State::pickingGroup, State::loadingGroups, c.started };
        EXPECT_EQ(states, again);
        EXPECT_EQ(session->selectedID(), c.selected);
    }
}

TEST_F(DrillSessionTest, AGroupDeletedElsewhereOpensEmptyAndNamelessAndTheListStaysAsTheLibraryHasIt)
{
    serve({ "a:2" });
    start();
    ASSERT_EQ(session->state(), State::running);

    // The server answers 404 for the words of "gone", yet the selection stands: the session keeps
    // the id, has no name for it and settles as empty, without adding a group to its list.
    test::await(session->runSelect(QStringLiteral("gone")));
    EXPECT_EQ(session->selectedID(), QStringLiteral("gone"));
    EXPECT_EQ(session->selectedName(), std::nullopt);
    EXPECT_EQ(session->selectedGroup().id(), QStringLiteral("gone"));
    EXPECT_TRUE(session->selectedGroup().name().isEmpty());
    EXPECT_EQ(session->state(), State::empty);
    ASSERT_EQ(session->groupValues().size(), 1);
    EXPECT_EQ(session->groupValues().first().name(), QStringLiteral("A"));
    // The empty group is not where the next drill starts.
    EXPECT_EQ(defaults.string(LexoSettingsKeys::practiceLastGroupID), QStringLiteral("a"));
}

TEST_F(DrillSessionTest, AnOlderSelectionStillLoadingLandsNowhereOnceANewerOneTookOver)
{
    serve({ "a:1", "b:1" });
    test::await(library.loadGroups(false));
    slowWords(QStringLiteral("a"), 400);

    // A QCoro task starts running when it is called, so the load of "a" is already under way, held
    // back for 400 ms, when "b" is selected on the next line.
    QCoro::Task<> older = session->runSelect(QStringLiteral("a"));
    test::await(session->runSelect(QStringLiteral("b")));
    EXPECT_EQ(opened, QStringList { "b" });
    // Lets the late answer for "a" arrive. That `opened` stays at "b" shows that the older ticket
    // stopped after its load and did not touch the selection.
    test::await(std::move(older));
    EXPECT_EQ(opened, QStringList { "b" });
    EXPECT_EQ(session->selectedID(), QStringLiteral("b"));
    EXPECT_EQ(session->state(), State::running);
    EXPECT_FALSE(session->isOpening());

    // Leaving for the picker supersedes a selection as well.
    slowWords(QStringLiteral("b"), 400);
    // The library holds the words of "b" from the first half. Emptying it makes the next selection
    // ask the server again, where the new delay keeps it open long enough to leave in between.
    emptyLibrary();
    test::await(library.loadGroups(false));
    QCoro::Task<> left = session->runSelect(QStringLiteral("b"));
    EXPECT_TRUE(session->isOpening());
    session->leave();
    test::await(std::move(left));
    EXPECT_EQ(opened, QStringList { "b" });
    EXPECT_EQ(session->selectedID(), std::nullopt);
    EXPECT_EQ(session->state(), State::pickingGroup);
}

TEST_F(DrillSessionTest, ADestroyedSessionIsNoLongerToldOfTheLibraryOrTheArchive)
{
    serve({ "a:1" });
    start();
    int told = 0;
    QObject::connect(session.get(), &DrillSession::libraryChanged, [&told] { ++told; });
    library.notifyContentObservers();
    // Proves that the session passes the library's news on while it lives; without this the
    // unchanged count at the end would mean nothing.
    ASSERT_EQ(told, 1);

    // After this the library and the archive both do work they may report. A callback still
    // registered for the session would then run on a destroyed object.
    session.reset();
    library.notifyContentObservers();
    test::await(archive.refresh());
    test::await(library.refreshGroups());
    EXPECT_EQ(told, 1);
}

TEST_F(DrillSessionTest, AfterASignOutTheSessionHoldsNothingAndTellsOnceTheNextAccountsLibraryIsThere)
{
    const struct {
        const char *name;
        // The library emptied for the sign-out before the drill reset (as the root resets them).
        bool libraryEmptied;
        // The next account's groups landed before the drill reset.
        bool loadedBeforeReset;
        // How often nextAccountLoaded has been sent when awaitNextAccount() returns: 1 where the
        // next account's groups are already there, because no later load would bring the news.
        int toldAtReset;
    } cases[] = {
        { "the next account loads after the reset", true, false, 0 },
        { "the next account loaded before the reset", true, true, 1 },
        { "a reset of the drill alone waits for the library's next load", false, false, 0 },
    };
    // The second round runs the same cases on a library that has already been through several
    // account changes, so a wait left over from an earlier session would show as a wrong count.
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            // A drill made while the first account's library is held.
            serve({ "a:1" });
            emptyLibrary();
            test::await(library.loadGroups(false));
            make();
            start();
            ASSERT_EQ(session->state(), State::running);
            // The spies are set up before the sign-out steps, so anything sent too early is
            // counted as well.
            QSignalSpy next(session.get(), &DrillSession::nextAccountLoaded);
            QSignalSpy left(session.get(), &DrillSession::left);

            serve({ "x:2", "y:1" });
            if (c.libraryEmptied)
                emptyLibrary();
            if (c.loadedBeforeReset)
                test::await(library.loadGroups(false));
            // Forgetting comes before waiting: the session first drops its groups and selection,
            // which sends `left` once, and then looks at whether the library already holds a next
            // account.
            session->forgetAccount();
            session->awaitNextAccount();
            EXPECT_EQ(left.count(), 1);
            EXPECT_TRUE(session->groups().isEmpty());
            EXPECT_TRUE(session->groupValues().isEmpty());
            EXPECT_EQ(session->selectedID(), std::nullopt);
            EXPECT_EQ(session->state(), State::pickingGroup);
            EXPECT_EQ(next.count(), c.toldAtReset);

            if (!c.libraryEmptied) {
                // The library still held the old account: a load changes nothing it tells of.
                test::await(library.loadGroups(false));
                EXPECT_EQ(next.count(), 0);
                emptyLibrary();
            }
            test::await(library.loadGroups(false));
            // The sum is 1 in each case. Where the session was told at the reset, this load adds
            // nothing; in the other two cases this is the load that tells it. The load after it
            // must not tell again.
            EXPECT_EQ(next.count(), 1);
            test::await(library.loadGroups(true));
            EXPECT_EQ(next.count(), 1);

            // The drill starts again on the next account's groups.
            defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QString());
            start();
            EXPECT_EQ(session->state(), State::running);
            EXPECT_EQ(session->selectedID(), QStringLiteral("x"));
            EXPECT_EQ(session->groups().size(), 2);
        }
    }
}

} // namespace
} // namespace lexo
