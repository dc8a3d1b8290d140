// A running drill follows its group in the library: the typing, the dictation and the listening drill
// over the real library model (its client against a loopback server that holds the account's library, its cache in
// a SQLite file of a temporary folder, its live sync on a fake event stream) and the real archive
// store, changed the ways a user changes the library: on the library screen, on another device, and
// from the translate screen's cards and the chat's word card, which reach the library through its
// client and report to the library model.
#include "LexoDesignSystem/feedback/FeedbackCenter.h"
#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Capture/CaptureTimeline.h"
#include "LexoFeatures/Capture/CaptureTurnActions.h"
#include "LexoFeatures/Chat/ChatFakes.h"
#include "LexoFeatures/Chat/ChatWordCards.h"
#include "LexoFeatures/Library/LibraryViewModel.h"
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"
#include "LexoFeatures/Practice/listening/ListeningSettings.h"
#include "LexoFeatures/Practice/listening/ListeningViewModel.h"
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"
#include "LexoFeatures/Practice/spelling/SpellingSettings.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/account/ListeningArchiveService.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/audio/PracticeAudioQueueService.h"
#include "LexoServices/audio/PracticeQueueRig.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/capture/MobileCaptureService.h"
#include "LexoServices/library/LibraryApiClient.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/ManualClock.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeIdentitySession.h"
#include "support/fakes/FakeKeystrokeSounds.h"
#include "support/fakes/FakeSyncEngine.h"
#include "support/fakes/IdentityFakes.h"
#include "support/fakes/LibFakeApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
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
// As the backend does, an add-word moves the word out of the group that held it, a deletion of a word
// the group does not hold is not found, and a capture upload saves a new word first in its group (a
// text the library holds already joins the group as the unit it is, answered as a duplicate).
class LibraryBackend {
public:
    LibraryBackend()
    {
        m_groups = { { practised, practised.toUpper() }, { elsewhere, elsewhere.toUpper() } };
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

    // Another account's library from now on (a change of user): one inbox holding these words.
    void becomeAccount(const QString &inboxID, const QStringList &words)
    {
        QMutexLocker lock(&m_mutex);
        m_groups = { { inboxID, inboxGroupName } };
        m_words.clear();
        QList<LibraryWordResponse> held;
        for (const QString &word : words)
            held.append(libWord(word, word));
        m_words.insert(inboxID, held);
    }

    void remove(const QString &groupID, const QStringList &wordIDs)
    {
        QMutexLocker lock(&m_mutex);
        m_words[groupID].removeIf([&wordIDs](const LibraryWordResponse &word) { return wordIDs.contains(word.id); });
    }

    Response answer(const LoopbackServer::Request &request)
    {
        QMutexLocker lock(&m_mutex);
        const QString path = QString::fromUtf8(request.path);
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (path.contains(QStringLiteral("archive")))
            return Response::json(200, R"({"archivedUnitIds":[]})");
        if (path == u"/api/vocabulary/mobile-capture" && request.method == "POST")
            return captured(body);
        if (path == groupsPath && request.method == "POST") {
            const QString id = QStringLiteral("n%1").arg(++m_made);
            m_groups.append({ id, body.value(QStringLiteral("name")).toString() });
            m_words.insert(id, {});
            return Response::json(200, libraryEnvelope(counted(id).toJson()));
        }
        if (path == groupsPath) {
            QJsonArray groups;
            for (const auto &group : std::as_const(m_groups))
                groups.append(counted(group.first).toJson());
            return Response::json(200, libraryEnvelope(groups));
        }
        const QStringList parts = path.mid(groupsPath.size() + 1).split(u'/');
        const QString groupID = parts[0];
        if (!path.startsWith(groupsPath + u'/') || !m_words.contains(groupID))
            return notFound();
        if (parts.size() == 1)
            return changedGroup(request.method, groupID, body);
        if (parts[1] == u"add-word" && request.method == "POST")
            return movedHere(groupID, body.value(QStringLiteral("unitId")).toString());
        if (parts[1] != u"words")
            return notFound();
        if (request.method == "GET") {
            QJsonArray words;
            for (const LibraryWordResponse &word : m_words.value(groupID))
                words.append(word.toJson());
            return Response::json(200, libraryEnvelope(words));
        }
        if (request.method == "DELETE" && parts.size() == 3) {
            if (m_words[groupID].removeIf([&parts](const LibraryWordResponse &word) { return word.id == parts[2]; })
                == 0)
                return notFound();
            return Response::json(
                200, libraryEnvelope(QJsonObject { { QStringLiteral("permanentlyDeleted"), false } }));
        }
        if (request.method == "POST" && parts.value(2) == u"remove") {
            QStringList ids;
            for (const QJsonValue &id : body.value(QStringLiteral("wordIds")).toArray())
                ids.append(id.toString());
            m_words[groupID].removeIf([&ids](const LibraryWordResponse &word) { return ids.contains(word.id); });
            return Response::json(200, libraryEnvelope(QJsonObject { { QStringLiteral("removedCount"), ids.size() } }));
        }
        return notFound();
    }

private:
    static Response notFound() { return Response::json(404, R"({"success":false})"); }

    // Called with the mutex held.
    LibraryGroupResponse counted(const QString &groupID) const
    {
        QString name;
        for (const auto &group : m_groups) {
            if (group.first == groupID)
                name = group.second;
        }
        LibraryGroupResponse group = libGroup(groupID, name);
        group.count = LibraryGroupResponse::WordCount { qint64(m_words.value(groupID).size()) };
        return group;
    }

    Response changedGroup(const QByteArray &method, const QString &groupID, const QJsonObject &body)
    {
        if (method == "PUT") {
            for (auto &group : m_groups) {
                if (group.first == groupID)
                    group.second = body.value(QStringLiteral("name")).toString();
            }
            return Response::json(200, libraryEnvelope(counted(groupID).toJson()));
        }
        if (method != "DELETE")
            return notFound();
        m_groups.removeIf([&groupID](const auto &group) { return group.first == groupID; });
        m_words.remove(groupID);
        return Response::json(200, libraryEnvelope(QJsonObject { { QStringLiteral("success"), true } }));
    }

    Response movedHere(const QString &groupID, const QString &wordID)
    {
        for (auto held = m_words.begin(); held != m_words.end(); ++held) {
            for (const LibraryWordResponse &word : std::as_const(*held)) {
                if (word.id != wordID)
                    continue;
                const LibraryWordResponse moved = word;
                const QString from = held.key();
                m_words[from].removeIf([&wordID](const LibraryWordResponse &w) { return w.id == wordID; });
                m_words[groupID].prepend(moved);
                return Response::json(200,
                    libraryEnvelope(QJsonObject { { QStringLiteral("added"), true }, { QStringLiteral("moved"), true },
                        { QStringLiteral("fromGroupId"), from } }));
            }
        }
        return notFound();
    }

    Response captured(const QJsonObject &body)
    {
        const QString groupID = body.value(QStringLiteral("targetGroupId")).toString();
        const QJsonObject item = body.value(QStringLiteral("items")).toArray().first().toObject();
        const QString text = item.value(QStringLiteral("originalText")).toString();
        QJsonObject saved { { QStringLiteral("clientId"), item.value(QStringLiteral("id")) } };
        // A text the library holds already is that unit: it joins the target group when another
        // group held it, and the answer says it was a duplicate.
        for (const QList<LibraryWordResponse> &held : std::as_const(m_words)) {
            const auto found = std::find_if(
                held.cbegin(), held.cend(), [&text](const LibraryWordResponse &word) { return word.content == text; });
            if (found == held.cend())
                continue;
            const LibraryWordResponse existing = *found;
            QList<LibraryWordResponse> &target = m_words[groupID];
            if (std::none_of(target.cbegin(), target.cend(),
                    [&existing](const LibraryWordResponse &word) { return word.id == existing.id; }))
                target.prepend(existing);
            saved.insert(QStringLiteral("unitId"), existing.id);
            saved.insert(QStringLiteral("dedupeCase"), QStringLiteral("CASE_1_DUPLICATE"));
            return capturedAnswer(saved);
        }
        const QString unitID = QStringLiteral("c%1").arg(++m_made);
        m_words[groupID].prepend(libWord(unitID, text));
        saved.insert(QStringLiteral("unitId"), unitID);
        return capturedAnswer(saved);
    }

    static Response capturedAnswer(const QJsonObject &saved)
    {
        return Response::json(200,
            QJsonDocument(QJsonObject { { QStringLiteral("savedItems"), QJsonArray { saved } },
                              { QStringLiteral("failedItems"), QJsonArray {} } })
                .toJson(QJsonDocument::Compact));
    }

    QMutex m_mutex;
    // Each group's id and name, in the server's order.
    QList<QPair<QString, QString>> m_groups;
    QMap<QString, QList<LibraryWordResponse>> m_words;
    int m_made = 0;
};

enum class Drill { typing, spelling, listening };

const char *drillName(Drill drill)
{
    return drill == Drill::typing ? "typing" : drill == Drill::spelling ? "spelling" : "listening";
}

void PrintTo(Drill drill, std::ostream *out)
{
    *out << drillName(drill);
}

// The library as the application builds it, with the three drills on it; the one under test practises
// group "g" and stands at "banana" ("w2"), with "ba" typed on the typing and dictation drills, "apple"
// done before it.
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
    MobileCaptureService uploads { client };
    test::FakeIdentitySession identity;
    LibraryViewModel library { api, uploads, sync, identity, nullptr, nullptr, cache.get(), defaults, clock };
    ListeningArchiveService archiveService { client };
    PracticeArchiveStore archive { archiveService, sync, defaults, nullptr };
    FakeKeystrokeSounds sounds;
    FakeAudioPlayback speaker;
    PracticeViewModel typing { *library.store(), archive, nullptr, defaults, sounds, speaker, nullptr, clock, 0 };
    ModelWorkerThread fileWriter { QStringLiteral("test.files") };
    SpellingProficiencyStore proficiency { SpellingProficiencyStore::defaultFilePath(folder.path()), 1000, clock,
        fileWriter };
    SpellingSettings spellingSettings { defaults };
    SpellingViewModel spelling { *library.store(), archive, proficiency, defaults, spellingSettings, nullptr, nullptr,
        speaker, clock, nullptr };
    // The listening drill over the real player (fake output and speech files), which keeps the word it
    // is on in the drill's settings, as the application builds it.
    FakeAudioQueuePlayer player { &clock };
    QueueSpeech speech;
    ListeningSettings listeningSettings { defaults };
    PracticeAudioQueueService queue { player,
        [this](QString text, QString voice) { return speech.fetch(std::move(text), std::move(voice)); },
        [](const QString &, const QString &) {}, [] { return QStringLiteral("en-US-Neural2-C"); },
        [] { return QStringLiteral("cmn-CN-Wavenet-A"); }, clock,
        [this](const QString &unitID) { listeningSettings.setLastUnitId(unitID); } };
    ListeningViewModel listening { *library.store(), queue, archive, defaults, listeningSettings, speaker, nullptr,
        nullptr, clock };
    // The translate screen's card actions and the chat's word cards, on the same library client.
    FakeCrashReporter reporter;
    FeedbackCenter toasts { clock };
    CaptureTimeline timeline { nullptr, nullptr, nullptr, &api, reporter, clock };
    CaptureTurnActions turnActions { timeline, nullptr, &library, &toasts, reporter, clock };
    FakeTranslation lookups;
    ChatWordCards chatCards { &lookups, &library, &api, defaults, reporter, clock };
    Drill drill;

    // In random order the drill only opens the group.
    explicit DrillWorld(Drill under, bool randomOrder = false)
        : drill(under)
    {
        if (randomOrder)
            defaults.setValue(LexoSettingsKeys::practiceWordOrder, QStringLiteral("random"));
        server.setHandler([this](const LoopbackServer::Request &request) { return backend.answer(request); });
        // The session's first user, whose library the drill opens.
        identity.setState(LexoAuthState::anonymous(QStringLiteral("user-a0")));
        settle();
        library.startLiveSync();
        // The library screen shows the practised group, as when the user deletes from it.
        await(library.loadGroups(false));
        library.selectGroup(practised);
        EXPECT_TRUE(waitFor([this] { return library.currentWords().size() == 4; }));
        await(session().runSelect(practised));
        EXPECT_EQ(session().state(), DrillSession::State::running);
        if (randomOrder)
            return;
        if (drill == Drill::listening) {
            listening.jump(QStringLiteral("w2"));
            EXPECT_TRUE(waitFor([this] { return currentID() == u"w2"; }));
        } else if (drill == Drill::typing) {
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
        queue.stop();
        settle();
        await(library.store()->flush());
    }

    DrillSession &session()
    {
        return drill == Drill::typing  ? *typing.session()
            : drill == Drill::spelling ? *spelling.session()
                                       : *listening.session();
    }

    // The learner goes to another drill (which stops the listening drill's player) and back.
    void leave()
    {
        if (drill == Drill::listening)
            listening.stop();
    }
    void showAgain()
    {
        if (drill == Drill::listening)
            await(listening.runLoadIfNeeded());
        else
            await(session().runStart());
        settle();
    }

    // Each time the library holds the next account's groups after a sign-out, the drill's screen
    // starts the drill again (as it does when it shows).
    void startAfterEachSignOut()
    {
        QObject::connect(&session(), &DrillSession::nextAccountLoaded, &session(), [this] {
            if (drill == Drill::listening)
                listening.loadIfNeeded();
            else
                session().start();
        });
    }

    // A sign-out as the identity session tells it: the library lets go of the account and the drills
    // with it; then the root's clean-up empties the archive.
    void signOut()
    {
        identity.setState(LexoAuthState::signedOut());
        settle();
        await(archive.resetForSignOut());
    }
    // What the application does for each new user (`uid`, anonymous after a sign-out or signed in):
    // the identity session tells the change, the groups of its account load, and the live stream
    // opens again, whose subscribers refresh once it is up.
    void nextUserLoads(const QString &uid, bool anonymous)
    {
        identity.setState(anonymous ? LexoAuthState::anonymous(uid)
                                    : LexoAuthState::signedIn(uid, uid + QStringLiteral("@example.com")));
        settle();
        await(library.loadGroups(true));
        for (const SSEConnectionState state :
            { SSEConnectionState::connected, SSEConnectionState::disconnected, SSEConnectionState::connected }) {
            sync.setConnectionState(state);
            settle();
        }
    }

    void typeOnTyping(const QString &text)
    {
        for (const QChar character : text)
            typing.typeCharacter(QString(character));
    }

    [[nodiscard]] QStringList itemIDs() const
    {
        QStringList ids;
        if (drill == Drill::listening) {
            for (const PracticeAudioUnit &unit : queue.units())
                ids.append(unit.id);
            return ids;
        }
        for (const PracticeItem &item : drill == Drill::typing ? typing.items() : spelling.items())
            ids.append(item.id);
        return ids;
    }

    [[nodiscard]] QString currentID() const
    {
        if (drill == Drill::listening)
            return queue.currentUnitIdText();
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
    // A word saved into the group on another installation of the account: the live event tells of it.
    void saveOnAnotherDevice(const QString &groupID, const QString &wordID)
    {
        backend.save(groupID, wordID, wordID);
        VocabularyEvent event;
        event.type = VocabularyEvent::EventType::wordCreated;
        event.libraryId = groupID;
        event.wordId = wordID;
        event.senderSessionId = QStringLiteral("another-device");
        sync.deliver(event);
    }
    void saveFromTranslate(const QString &groupID, const QString &wordID, const QString &content)
    {
        backend.save(groupID, wordID, content);
        await(library.refreshAfterWrite({ groupID }));
    }

    // A translate turn whose word is saved in that group.
    CaptureTimelineItem savedTurn(const QString &groupID, const QString &wordID)
    {
        CaptureTimelineItem turn;
        turn.id = QStringLiteral("turn-") + wordID;
        turn.word = wordID;
        turn.savedGroupID = groupID;
        turn.savedGroupName = groupID.toUpper();
        turn.savedUnitID = wordID;
        timeline.insert(0, turn);
        return turn;
    }
    // The card's group chip.
    void moveOnTranslate(const QString &from, const QString &wordID, const QString &to)
    {
        await(turnActions.changeGroup(savedTurn(from, wordID), libGroup(to, to.toUpper())));
        EXPECT_EQ(timeline.item(QStringLiteral("turn-") + wordID)->savedGroupID, to);
    }
    // The card's bookmark.
    void unsaveOnTranslate(const QString &groupID, const QString &wordID)
    {
        await(turnActions.unsave(savedTurn(groupID, wordID)));
    }
    // The card's menu, and the undo window closing.
    void deleteTurnOnTranslate(const QString &groupID, const QString &wordID)
    {
        turnActions.deleteTurn(savedTurn(groupID, wordID));
        clock.advance(CaptureTurnActions::undoWindow);
        EXPECT_TRUE(waitFor([this, wordID] { return !itemIDs().contains(wordID); }));
    }
    // A chat word card looked up and saved into the group picked on it.
    void saveOnChatCard(const QString &word, const QString &groupID)
    {
        if (!chatCards.currentCard() || chatCards.currentCard()->word != word) {
            chatCards.openWord(word);
            lookups.streams.last().push(QuickTranslateStreamEvent::done(chatCardResult(word)));
            settle();
        }
        await(chatCards.runSaveCard(groupID));
    }
    void unsaveOnChatCard() { await(chatCards.runUnsaveCard()); }

    // A group's words as the library holds them, and its word count.
    [[nodiscard]] QStringList heldIDs(const QString &groupID)
    {
        QStringList ids;
        for (const LibraryWordResponse &word : library.store()->wordsByGroup().value(groupID))
            ids.append(word.id);
        return ids;
    }
    [[nodiscard]] std::optional<qint64> wordCount(const QString &groupID)
    {
        const std::optional<LibraryGroupResponse> group = library.store()->group(groupID);
        return group && group->count ? group->count->favoriteWords : std::nullopt;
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

TEST_P(DrillLibraryChangeTest, AChangeMadeOutsideTheLibraryReachesItsListsAndCountsAndARunningDrill)
{
    struct Case {
        const char *name;
        std::function<void(DrillWorld &)> change;
        // The practised group's words (and so the drill's items) and the other group's, as the
        // library holds them.
        QStringList practisedWords;
        QStringList otherWords;
        QString current;
        QString typed;
    };
    const QList<Case> cases = {
        { "翻译: the group chip moves the current item to the other group",
            [](DrillWorld &world) { world.moveOnTranslate(practised, QStringLiteral("w2"), elsewhere); },
            { "w1", "w3", "w4" }, { "w2", "h1" }, "w3", "" },
        { "翻译: the group chip moves a word of the other group into the practised one",
            [](DrillWorld &world) { world.moveOnTranslate(elsewhere, QStringLiteral("h1"), practised); },
            { "h1", "w1", "w2", "w3", "w4" }, {}, "w2", "ba" },
        { "翻译: the bookmark unsaves the current item",
            [](DrillWorld &world) { world.unsaveOnTranslate(practised, QStringLiteral("w2")); }, { "w1", "w3", "w4" },
            { "h1" }, "w3", "" },
        { "翻译: a turn whose word is saved is deleted",
            [](DrillWorld &world) { world.deleteTurnOnTranslate(practised, QStringLiteral("w4")); },
            { "w1", "w2", "w3" }, { "h1" }, "w2", "ba" },
        { "the chat's word card saved into the practised group",
            [](DrillWorld &world) { world.saveOnChatCard(QStringLiteral("elder"), practised); },
            { "c1", "w1", "w2", "w3", "w4" }, { "h1" }, "w2", "ba" },
        { "the chat's word card saved in the other group, then its group pick chooses the practised one",
            [](DrillWorld &world) {
                world.saveOnChatCard(QStringLiteral("elder"), elsewhere);
                world.saveOnChatCard(QStringLiteral("elder"), practised);
            },
            { "c1", "w1", "w2", "w3", "w4" }, { "c1", "h1" }, "w2", "ba" },
        { "the chat's word card of a word the other group holds saved into the practised group",
            [](DrillWorld &world) { world.saveOnChatCard(QStringLiteral("fig"), practised); },
            { "h1", "w1", "w2", "w3", "w4" }, { "h1" }, "w2", "ba" },
        { "the chat's word card of a practised word saved into the other group",
            [](DrillWorld &world) { world.saveOnChatCard(QStringLiteral("cherry"), elsewhere); },
            { "w1", "w2", "w3", "w4" }, { "w3", "h1" }, "w2", "ba" },
        { "the chat's word card saved into the practised group, then taken out",
            [](DrillWorld &world) {
                world.saveOnChatCard(QStringLiteral("elder"), practised);
                EXPECT_TRUE(world.itemIDs().contains(QStringLiteral("c1")));
                world.unsaveOnChatCard();
            },
            { "w1", "w2", "w3", "w4" }, { "h1" }, "w2", "ba" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrillWorld world(GetParam());
        // The other group was opened on the library screen before.
        await(world.library.loadWords(elsewhere, false));
        c.change(world);
        EXPECT_EQ(world.heldIDs(practised), c.practisedWords);
        EXPECT_EQ(world.heldIDs(elsewhere), c.otherWords);
        EXPECT_EQ(world.wordCount(practised), c.practisedWords.size());
        EXPECT_EQ(world.wordCount(elsewhere), c.otherWords.size());
        EXPECT_EQ(world.itemIDs(), c.practisedWords);
        EXPECT_EQ(world.currentID(), c.current);
        EXPECT_EQ(world.typed(), c.typed);
        EXPECT_EQ(world.session().state(), DrillSession::State::running);
        // Nothing failed, in part or whole.
        EXPECT_TRUE(world.toasts.active().isEmpty());
    }
}

TEST_P(DrillLibraryChangeTest, TheLibrarysGroupChangesReachBothPickersAndADeletedPractisedGroupEndsTheRound)
{
    using State = DrillSession::State;
    struct Case {
        const char *name;
        std::function<void(DrillWorld &)> change;
        QStringList offered;
        QString selectedName;
        State state;
        QStringList items;
    };
    const auto group = [](DrillWorld &world, const QString &id) { return *world.library.store()->group(id); };
    const QStringList all { "w1", "w2", "w3", "w4" };
    const QList<Case> cases = {
        { "a group created", [](DrillWorld &world) { (void)await(world.library.createGroup(QStringLiteral("Verbs"))); },
            { "Verbs", "G", "H" }, "G", State::running, all },
        { "the practised group renamed",
            [&group](DrillWorld &world) {
                await(world.library.mutations()->renameGroup(group(world, practised), QStringLiteral("Fruit")));
            },
            { "Fruit", "H" }, "Fruit", State::running, all },
        { "the other group renamed",
            [&group](DrillWorld &world) {
                await(world.library.mutations()->renameGroup(group(world, elsewhere), QStringLiteral("Fruit")));
            },
            { "G", "Fruit" }, "G", State::running, all },
        { "the other group deleted",
            [&group](DrillWorld &world) { await(world.library.deleteGroup(group(world, elsewhere))); }, { "G" }, "G",
            State::running, all },
        { "the practised group deleted",
            [&group](DrillWorld &world) { await(world.library.deleteGroup(group(world, practised))); }, { "H" }, "",
            State::empty, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrillWorld world(GetParam());
        c.change(world);
        settle();
        // Each drill's picker, the running one's and the other's.
        for (const DrillSession *session : { world.typing.session(), world.spelling.session() }) {
            QStringList offered;
            for (const DrillGroup &offer : session->groupValues())
                offered.append(offer.name());
            EXPECT_EQ(offered, c.offered);
        }
        EXPECT_EQ(world.session().selectedGroup().name(), c.selectedName);
        EXPECT_EQ(world.session().state(), c.state);
        EXPECT_EQ(world.itemIDs(), c.items);
        if (c.items.isEmpty()) {
            EXPECT_EQ(world.currentID(), QString());
        }
    }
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

// A sign-out empties the library before the drills let go of the account: the emptied library asks
// for none of the account's words on a running drill's behalf, neither from its cache nor from the
// server.
TEST_P(DrillLibraryChangeTest, TheLibraryEmptiedAtASignOutReadsNoWordOfTheDrillsGroupAgain)
{
    DrillWorld world(GetParam());
    const auto wordLoads = [&world] {
        const QList<LoopbackServer::Request> requests = world.server.requests();
        return std::count_if(requests.cbegin(), requests.cend(), [](const LoopbackServer::Request &request) {
            return request.method == "GET"
                && request.path == QString(groupsPath + u'/' + practised + u"/words").toUtf8();
        });
    };
    const qsizetype loads = wordLoads();
    ASSERT_EQ(world.session().state(), DrillSession::State::running);
    QSignalSpy loading(world.library.store(), &LibraryStore::loadingWordsForGroupChanged);
    QSignalSpy words(world.library.store(), &LibraryStore::wordsByGroupChanged);

    await(world.library.resetForSignOut());
    const int emptied = int(words.count());
    // Nothing comes, however long it is given (a read of the cache or the server would within ms).
    EXPECT_FALSE(waitFor([&] { return !loading.isEmpty() || wordLoads() > loads || words.count() > emptied; }, 1000));
    EXPECT_FALSE(world.library.store()->wordsByGroup().contains(practised));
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

class EveryDrillLibraryChangeTest : public ::testing::TestWithParam<Drill> { };

// A word that comes before the current one in the group (saved from 翻译 or on another device, moved
// in by a card's group chip) leaves the learner on the current one.
TEST_P(EveryDrillLibraryChangeTest, AWordAddedAheadOfTheCurrentOneLeavesTheLearnerOnIt)
{
    struct Case {
        const char *name;
        std::function<void(DrillWorld &)> change;
        QStringList items;
    };
    const QList<Case> cases = {
        { "翻译 saves a word into the group",
            [](DrillWorld &world) {
                world.saveFromTranslate(practised, QStringLiteral("w5"), QStringLiteral("elder"));
            },
            { "w5", "w1", "w2", "w3", "w4" } },
        { "翻译's group chip moves a word into the group",
            [](DrillWorld &world) { world.moveOnTranslate(elsewhere, QStringLiteral("h1"), practised); },
            { "h1", "w1", "w2", "w3", "w4" } },
        { "another device saves a word into the group",
            [](DrillWorld &world) { world.saveOnAnotherDevice(practised, QStringLiteral("w5")); },
            { "w5", "w1", "w2", "w3", "w4" } },
    };
    for (const Case &c : cases) {
        for (const bool left : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.name << (left ? ", the drill left meanwhile" : ", on screen"));
            DrillWorld world(GetParam());
            if (left)
                world.leave();
            c.change(world);
            if (left)
                world.showAgain();
            EXPECT_TRUE(waitFor([&] { return world.itemIDs() == c.items; }))
                << world.itemIDs().join(u' ').toStdString();
            settle();
            EXPECT_EQ(world.currentID(), QStringLiteral("w2"));
            EXPECT_EQ(world.session().state(), DrillSession::State::running);
        }
    }
}

// A drill stays open while the user changes: signs in (from a running drill and from an empty one)
// and out, and another device saves into the group on screen after each change, twice over. After
// each change the drill practises the new account's inbox, and each save reaches it.
TEST_P(EveryDrillLibraryChangeTest, ADrillOpenAcrossChangesOfUserPractisesEachAccountsInboxAndItsNewWords)
{
    using State = DrillSession::State;
    enum class Road { signIn, signOut, savedElsewhere };
    struct Step {
        const char *name;
        Road road;
        // The next account's inbox and its words, or the word another device saves into the inbox.
        QString inbox;
        QStringList words;
        QStringList items;
        QString current;
        State state;
    };
    const QList<Step> steps = {
        { "sign-in while the drill runs", Road::signIn, "b", { "b1", "b2" }, { "b1", "b2" }, "b1", State::running },
        { "a save on another device", Road::savedElsewhere, "b", { "b3" }, { "b3", "b1", "b2" }, "b1", State::running },
        { "sign-out to an empty inbox", Road::signOut, "a1", {}, {}, "", State::empty },
        { "a save on another device into the empty inbox", Road::savedElsewhere, "a1", { "a1w" }, { "a1w" }, "a1w",
            State::running },
        { "sign-out again", Road::signOut, "a2", {}, {}, "", State::empty },
        { "sign-in while the drill is empty", Road::signIn, "c", { "c1", "c2" }, { "c1", "c2" }, "c1", State::running },
        { "a save on another device after that sign-in", Road::savedElsewhere, "c", { "c3" }, { "c3", "c1", "c2" },
            "c1", State::running },
        { "sign-out once more", Road::signOut, "a3", {}, {}, "", State::empty },
        { "a save on another device into that inbox", Road::savedElsewhere, "a3", { "a3w" }, { "a3w" }, "a3w",
            State::running },
        { "sign-in to the first account again", Road::signIn, "b", { "b3", "b1", "b2" }, { "b3", "b1", "b2" }, "b3",
            State::running },
    };
    DrillWorld world(GetParam());
    world.startAfterEachSignOut();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.road == Road::savedElsewhere) {
            world.saveOnAnotherDevice(step.inbox, step.words.constFirst());
        } else {
            world.backend.becomeAccount(step.inbox, step.words);
            if (step.road == Road::signOut)
                world.signOut();
            world.nextUserLoads(QStringLiteral("user-") + step.inbox, step.road == Road::signOut);
        }
        EXPECT_TRUE(waitFor([&] {
            return world.itemIDs() == step.items && world.session().state() == step.state
                && world.session().selectedGroup().id() == step.inbox;
        })) << world.itemIDs().join(u' ').toStdString()
            << " in state " << int(world.session().state()) << " on "
            << world.session().selectedGroup().id().toStdString();
        settle();
        EXPECT_EQ(world.currentID(), step.current);
        EXPECT_EQ(world.session().selectedGroup().name(), inboxGroupName);
        ASSERT_EQ(world.session().groupValues().size(), 1);
        EXPECT_EQ(world.session().groupValues().constFirst().name(), inboxGroupName);
    }
}

// A group emptied while the drill is on it stays chosen when the drill shows again, though another
// drill practised another group since; a word saved into it later starts the drill there.
TEST_P(EveryDrillLibraryChangeTest, AnEmptiedGroupStaysChosenWhenTheDrillShowsAgain)
{
    DrillWorld world(GetParam());
    world.backend.remove(practised, { "w1", "w2", "w3", "w4" });
    await(world.library.refreshAfterWrite({ practised }));
    ASSERT_TRUE(waitFor([&] { return world.session().state() == DrillSession::State::empty; }));
    world.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, elsewhere);
    for (int shown = 0; shown < 3; ++shown) {
        SCOPED_TRACE(shown);
        world.leave();
        world.showAgain();
        EXPECT_EQ(world.session().selectedGroup().id(), practised);
        EXPECT_EQ(world.session().state(), DrillSession::State::empty);
        EXPECT_TRUE(world.itemIDs().isEmpty());
    }
    world.saveFromTranslate(practised, QStringLiteral("w5"), QStringLiteral("elder"));
    EXPECT_TRUE(waitFor([&] { return world.itemIDs() == QStringList { "w5" }; }));
    EXPECT_EQ(world.currentID(), QStringLiteral("w5"));
    EXPECT_EQ(world.session().state(), DrillSession::State::running);
}

INSTANTIATE_TEST_SUITE_P(EveryDrill, EveryDrillLibraryChangeTest,
    ::testing::Values(Drill::typing, Drill::spelling, Drill::listening),
    [](const ::testing::TestParamInfo<Drill> &info) { return std::string(drillName(info.param)); });

INSTANTIATE_TEST_SUITE_P(BothDrills, DrillLibraryChangeTest, ::testing::Values(Drill::typing, Drill::spelling),
    [](const ::testing::TestParamInfo<Drill> &info) { return std::string(drillName(info.param)); });

} // namespace
} // namespace lexo
