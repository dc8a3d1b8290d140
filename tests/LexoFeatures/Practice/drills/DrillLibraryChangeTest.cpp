// A running drill follows its group in the library: the typing and the dictation drill over the real
// library model (its client against a loopback server that holds the account's library, its cache in
// a SQLite file of a temporary folder, its live sync on a fake event stream) and the real archive
// store, changed the ways a user changes the library.
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"
#include "LexoFeatures/Practice/spelling/SpellingSettings.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/ListeningArchiveService.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeKeystrokeSounds.h"
#include "support/fakes/FakeSyncEngine.h"
#include "support/fakes/LibFakeApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace lexo {
namespace {

using namespace test;
using Response = LoopbackServer::Response;

const QString practised = QStringLiteral("g");
const QString elsewhere = QStringLiteral("h");
const QString groupsPath = QStringLiteral("/api/vocabulary/favorites/groups");

QByteArray libraryEnvelope(const QJsonValue &data)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("data"), data } })
        .toJson(QJsonDocument::Compact);
}

// The account's library on the server: the requests change it, and so does the test (another device).
class LibraryBackend {
public:
    LibraryBackend()
    {
        m_words.insert(practised,
            { libWord(QStringLiteral("w1"), QStringLiteral("apple")),
                libWord(QStringLiteral("w2"), QStringLiteral("banana")),
                libWord(QStringLiteral("w3"), QStringLiteral("cherry")),
                libWord(QStringLiteral("w4"), QStringLiteral("damson")) });
        m_words.insert(elsewhere, { libWord(QStringLiteral("h1"), QStringLiteral("fig")) });
    }

    // A saved word comes first in its group, as the backend lists them.
    void save(const QString &groupID, const QString &wordID, const QString &content)
    {
        QMutexLocker lock(&m_mutex);
        m_words[groupID].prepend(libWord(wordID, content));
    }

    void remove(const QString &groupID, const QStringList &wordIDs)
    {
        QMutexLocker lock(&m_mutex);
        m_words[groupID].removeIf([&wordIDs](const LibraryWordResponse &word) { return wordIDs.contains(word.id); });
    }

    Response answer(const LoopbackServer::Request &request)
    {
        const QString path = QString::fromUtf8(request.path);
        if (path.contains(QStringLiteral("archive")))
            return Response::json(200, R"({"archivedUnitIds":[]})");
        if (path == groupsPath) {
            QJsonArray groups;
            for (const QString &id : { practised, elsewhere })
                groups.append(libGroup(id, id.toUpper()).toJson());
            return Response::json(200, libraryEnvelope(groups));
        }
        const QStringList parts = path.mid(groupsPath.size() + 1).split(u'/');
        if (!path.startsWith(groupsPath + u'/') || parts.size() < 2 || parts[1] != u"words")
            return Response::json(404, R"({"success":false})");
        const QString groupID = parts[0];
        if (request.method == "GET") {
            QMutexLocker lock(&m_mutex);
            QJsonArray words;
            for (const LibraryWordResponse &word : m_words.value(groupID))
                words.append(word.toJson());
            return Response::json(200, libraryEnvelope(words));
        }
        if (request.method == "DELETE" && parts.size() == 3) {
            remove(groupID, { parts[2] });
            return Response::json(
                200, libraryEnvelope(QJsonObject { { QStringLiteral("permanentlyDeleted"), false } }));
        }
        if (request.method == "POST" && parts.value(2) == u"remove") {
            QStringList ids;
            const QJsonArray sent
                = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("wordIds")).toArray();
            for (const QJsonValue &id : sent)
                ids.append(id.toString());
            remove(groupID, ids);
            return Response::json(200, libraryEnvelope(QJsonObject { { QStringLiteral("removedCount"), ids.size() } }));
        }
        return Response::json(404, R"({"success":false})");
    }

private:
    QMutex m_mutex;
    QMap<QString, QList<LibraryWordResponse>> m_words;
};

enum class Drill { typing, spelling };

void PrintTo(Drill drill, std::ostream *out)
{
    *out << (drill == Drill::typing ? "typing" : "spelling");
}

// The library as the application builds it, with both drills on it; the one under test practises
// group "g" and stands at "banana" with "ba" typed, "apple" done before it.
struct DrillWorld {
    LoopbackServer server;
    LibraryBackend backend;
    FakeHeaderInjector injector;
    ApiClient client { server.baseUrl(), injector, ApiClient::makeShortSession() };
    LibraryApiClient api { client };
    TempFolder folder;
    std::unique_ptr<LibraryCacheStore> cache = LibraryCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    ManualClock clock;
    FakeSyncEngine sync;
    LibraryViewModel library { api, sync, nullptr, nullptr, cache.get(), defaults, clock };
    ListeningArchiveService archiveService { client };
    PracticeArchiveStore archive { archiveService, sync, defaults, nullptr };
    FakeKeystrokeSounds sounds;
    FakeAudioPlayback speaker;
    PracticeViewModel typing { *library.store(), archive, nullptr, defaults, sounds, speaker, nullptr, clock, 0 };
    SpellingProficiencyStore proficiency { SpellingProficiencyStore::defaultFilePath(folder.path()), 1000, clock };
    SpellingSettings spellingSettings { defaults };
    SpellingViewModel spelling { *library.store(), archive, proficiency, defaults, spellingSettings, nullptr, nullptr,
        speaker, clock };
    Drill drill;

    // In random order the drill only opens the group.
    explicit DrillWorld(Drill under, bool randomOrder = false)
        : drill(under)
    {
        if (randomOrder)
            defaults.setValue(LexoSettingsKeys::practiceWordOrder, QStringLiteral("random"));
        server.setHandler([this](const LoopbackServer::Request &request) { return backend.answer(request); });
        library.startLiveSync();
        // The library screen shows the practised group, as when the user deletes from it.
        await(library.loadGroups(false));
        library.selectGroup(practised);
        EXPECT_TRUE(waitFor([this] { return library.currentWords().size() == 4; }));
        await(session().runSelect(practised));
        EXPECT_EQ(session().state(), DrillSession::State::running);
        if (randomOrder)
            return;
        if (drill == Drill::typing) {
            typeOnTyping(QStringLiteral("apple"));
            EXPECT_EQ(typing.advanceLine(), PracticeViewModel::Advance::advanced);
            typeOnTyping(QStringLiteral("ba"));
        } else {
            spelling.jumpTo(QStringLiteral("w2"));
            spelling.updateInput(QStringLiteral("ba"));
        }
    }

    ~DrillWorld()
    {
        settle();
        await(library.store()->flush());
    }

    DrillSession &session() { return drill == Drill::typing ? *typing.session() : *spelling.session(); }

    void typeOnTyping(const QString &text)
    {
        for (const QChar character : text)
            typing.typeCharacter(QString(character));
    }

    [[nodiscard]] QStringList itemIDs() const
    {
        QStringList ids;
        for (const PracticeItem &item : drill == Drill::typing ? typing.items() : spelling.items())
            ids.append(item.id);
        return ids;
    }

    [[nodiscard]] QString currentID() const
    {
        return drill == Drill::typing ? typing.currentItemID().value_or(QString()) : spelling.currentItemIDText();
    }

    // What the learner typed of the current item: the current line up to the cursor, or the answer.
    [[nodiscard]] QString typed() const
    {
        if (drill == Drill::spelling)
            return spelling.inputText();
        const TypingEngine engine = typing.stream()->currentEngine();
        return engine.target.mid(0, engine.cursor).join(QString());
    }

    // The typing stream's lines, each with what was typed on it ("apple|apple" when complete).
    [[nodiscard]] QStringList typedLines() const
    {
        QStringList lines;
        if (!typing.stream())
            return lines;
        for (const TypingEngine &engine : typing.stream()->engines)
            lines.append(engine.target.join(QString()) + u'|' + engine.target.mid(0, engine.cursor).join(QString()));
        return lines;
    }

    [[nodiscard]] std::optional<LibraryWordResponse> shownWord(const QString &id) const
    {
        for (const LibraryWordResponse &word : library.currentWords()) {
            if (word.id == id)
                return word;
        }
        return std::nullopt;
    }

    // The user's ways of changing the library.
    void removeBySelection(const QString &wordID)
    {
        library.enterSelection(std::optional<QString>(wordID));
        await(library.removeSelectedWords(library.selectedWordIDs(), practised));
    }
    void deleteFromCardMenu(const QString &wordID) { await(library.deleteWord(*shownWord(wordID), practised)); }
    void deleteOnAnotherDevice(const QString &wordID)
    {
        backend.remove(practised, { wordID });
        VocabularyEvent event;
        event.type = VocabularyEvent::EventType::wordDeleted;
        event.userId = QStringLiteral("u1");
        event.libraryId = practised;
        event.wordId = wordID;
        event.senderSessionId = QStringLiteral("another-device");
        sync.deliver(event);
        EXPECT_TRUE(waitFor([this, wordID] { return !shownWord(wordID); }));
        settle();
    }
    void saveFromTranslate(const QString &groupID, const QString &wordID, const QString &content)
    {
        backend.save(groupID, wordID, content);
        await(library.refreshAfterSave(groupID));
    }
};

class DrillLibraryChangeTest : public ::testing::TestWithParam<Drill> { };

TEST_P(DrillLibraryChangeTest, ARunningDrillFollowsItsGroupAndKeepsTheLearnersPlace)
{
    struct Case {
        const char *name;
        std::function<void(DrillWorld &)> change;
        QStringList items;
        QString current;
        // What stays typed of the current item.
        QString typed;
    };
    const QList<Case> cases = {
        { "the current item deleted through 选择 → 删除",
            [](DrillWorld &world) { world.removeBySelection(QStringLiteral("w2")); }, { "w1", "w3", "w4" }, "w3", "" },
        { "another item deleted from its card's menu",
            [](DrillWorld &world) { world.deleteFromCardMenu(QStringLiteral("w4")); }, { "w1", "w2", "w3" }, "w2",
            "ba" },
        { "another item deleted on another device",
            [](DrillWorld &world) { world.deleteOnAnotherDevice(QStringLiteral("w3")); }, { "w1", "w2", "w4" }, "w2",
            "ba" },
        { "the current item deleted on another device",
            [](DrillWorld &world) { world.deleteOnAnotherDevice(QStringLiteral("w2")); }, { "w1", "w3", "w4" }, "w3",
            "" },
        { "a word saved into the group",
            [](DrillWorld &world) {
                world.saveFromTranslate(practised, QStringLiteral("w5"), QStringLiteral("elder"));
            },
            { "w5", "w1", "w2", "w3", "w4" }, "w2", "ba" },
        { "a word saved into another group",
            [](DrillWorld &world) {
                world.saveFromTranslate(elsewhere, QStringLiteral("h2"), QStringLiteral("grape"));
            },
            { "w1", "w2", "w3", "w4" }, "w2", "ba" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrillWorld world(GetParam());
        c.change(world);
        EXPECT_EQ(world.itemIDs(), c.items);
        EXPECT_EQ(world.currentID(), c.current);
        EXPECT_EQ(world.typed(), c.typed);
        EXPECT_EQ(world.session().state(), DrillSession::State::running);
        if (GetParam() == Drill::typing) {
            // The item typed before stays typed; the lines are the items the library holds.
            const QMap<QString, QString> contents { { "w1", "apple" }, { "w2", "banana" }, { "w3", "cherry" },
                { "w4", "damson" }, { "w5", "elder" } };
            QStringList lines;
            for (const QString &id : c.items) {
                const QString done = id == u"w1" ? contents[id] : id == c.current ? c.typed : QString();
                lines.append(contents[id] + u'|' + done);
            }
            EXPECT_EQ(world.typedLines(), lines);
            EXPECT_EQ(world.typing.itemCount(), c.items.size());
        } else {
            EXPECT_EQ(world.spelling.totalCount(), c.items.size());
            EXPECT_EQ(world.spelling.activeCount(), c.items.size());
        }
    }
}

TEST_P(DrillLibraryChangeTest, ChangesInARowAreFollowedEachTimeUntilTheGroupIsEmpty)
{
    DrillWorld world(GetParam());
    world.deleteFromCardMenu(QStringLiteral("w4"));
    EXPECT_EQ(world.itemIDs(), (QStringList { "w1", "w2", "w3" }));
    world.saveFromTranslate(practised, QStringLiteral("w5"), QStringLiteral("elder"));
    EXPECT_EQ(world.itemIDs(), (QStringList { "w5", "w1", "w2", "w3" }));
    world.deleteOnAnotherDevice(QStringLiteral("w1"));
    EXPECT_EQ(world.itemIDs(), (QStringList { "w5", "w2", "w3" }));
    EXPECT_EQ(world.currentID(), QStringLiteral("w2"));
    EXPECT_EQ(world.typed(), QStringLiteral("ba"));

    world.removeBySelection(QStringLiteral("w2"));
    EXPECT_EQ(world.itemIDs(), (QStringList { "w5", "w3" }));
    EXPECT_EQ(world.currentID(), QStringLiteral("w3"));
    world.removeBySelection(QStringLiteral("w3"));
    // Nothing after the current item stayed: the drill goes on at the nearest one before it (typing)
    // or round the list (dictation), which is the same item here.
    EXPECT_EQ(world.itemIDs(), QStringList { "w5" });
    EXPECT_EQ(world.currentID(), QStringLiteral("w5"));
    EXPECT_EQ(world.session().state(), DrillSession::State::running);

    world.deleteFromCardMenu(QStringLiteral("w5"));
    EXPECT_TRUE(world.itemIDs().isEmpty());
    EXPECT_EQ(world.currentID(), QString());
    EXPECT_EQ(world.session().state(), DrillSession::State::empty);
    // A word saved into the emptied group starts the drill again, as for any empty group.
    world.saveFromTranslate(practised, QStringLiteral("w6"), QStringLiteral("kiwi"));
    EXPECT_EQ(world.itemIDs(), QStringList { "w6" });
    EXPECT_EQ(world.currentID(), QStringLiteral("w6"));
    EXPECT_EQ(world.session().state(), DrillSession::State::running);
}

TEST_P(DrillLibraryChangeTest, AfterTheLiveStreamReconnectsAWordDeletedMeanwhileLeavesTheDrill)
{
    DrillWorld world(GetParam());
    world.sync.setConnectionState(SSEConnectionState::connected);
    settle();
    // The library screen shows another group; a word of the practised one goes while the stream is
    // down, so no event tells of it.
    world.library.selectGroup(elsewhere);
    ASSERT_TRUE(waitFor([&world] { return world.library.selectedGroupID() == elsewhere; }));
    world.backend.remove(practised, { QStringLiteral("w4") });
    world.sync.setConnectionState(SSEConnectionState::disconnected);
    world.sync.setConnectionState(SSEConnectionState::connected);
    EXPECT_TRUE(waitFor([&world] { return world.itemIDs() == QStringList { "w1", "w2", "w3" }; }));
    EXPECT_EQ(world.currentID(), QStringLiteral("w2"));
    EXPECT_EQ(world.typed(), QStringLiteral("ba"));
}

TEST_P(DrillLibraryChangeTest, InRandomOrderTheItemsKeepTheirOrderAndNewOnesComeLast)
{
    DrillWorld world(GetParam(), true);
    QStringList order = world.itemIDs();
    ASSERT_EQ(order.size(), 4);
    const QString current = world.currentID();

    world.saveFromTranslate(practised, QStringLiteral("w5"), QStringLiteral("elder"));
    order.append(QStringLiteral("w5"));
    EXPECT_EQ(world.itemIDs(), order);
    const QString other = order.at(order.indexOf(current) == 0 ? 1 : 0);
    world.deleteFromCardMenu(other);
    order.removeOne(other);
    EXPECT_EQ(world.itemIDs(), order);
    EXPECT_EQ(world.currentID(), current);
}

INSTANTIATE_TEST_SUITE_P(BothDrills, DrillLibraryChangeTest, ::testing::Values(Drill::typing, Drill::spelling),
    [](const ::testing::TestParamInfo<Drill> &info) {
        return std::string(info.param == Drill::typing ? "typing" : "spelling");
    });

} // namespace
} // namespace lexo
