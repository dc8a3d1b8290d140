/*
 * Drives the model of one word's details through its three sources: a fetch when the word says its
 * detail is ready, otherwise a probe of the cache, and a stream when the cache holds no detail
 * bag. A scripted service counts the calls and holds or feeds the answers, so a test can stop
 * between two steps. load() starts the work and is ignored while work is running; retry() abandons
 * what runs. Results arrive through the event loop, so the tests call, wait for a condition and
 * then compare the model's fields with the seeded ones. The last test puts the real caching
 * service between the fake and two models.
 */
#include "LexoFeatures/WordDetail/WordDetailViewModel.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/cache/DetailCacheStore.h"
#include "LexoServices/capture/CachingPreviewService.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"
#include "support/Await.h"
#include "support/FakeEventStream.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPromise>
#include <QSignalSpy>

#include <QCoro/QCoroFuture>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace lexo {
namespace {

using test::settle;
using test::waitFor;

// A stream that hands out a fixed list of events, then ends (an "error" event does not end it).
class WordDetailListSource final : public PreviewEventStream::Source {
public:
    explicit WordDetailListSource(QList<PreviewStreamEvent> events)
        : m_events(std::move(events))
    {
    }
    QCoro::Task<std::optional<PreviewStreamEvent>> next() override
    {
        // Only the empty list ends the stream. A done event is handed out like any other, so
        // stopping at it is up to the reader.
        if (m_events.isEmpty())
            co_return std::nullopt;
        std::optional<PreviewStreamEvent> event = m_events.takeFirst();
        co_return event;
    }

private:
    QList<PreviewStreamEvent> m_events;
};

// The preview service as the model sees it: scripted fetches (each may be held until the test
// answers it), a scripted cache and streams the test drives.
class FakePreviews final : public PreviewStreaming {
public:
    // One fetch in suspension. The coroutine reads answer and fail only after the gate opens, so a
    // test must set them before it finishes the gate.
    struct HeldFetch {
        std::shared_ptr<QPromise<void>> gate = std::make_shared<QPromise<void>>();
        std::optional<CachedDetailFetch> answer;
        bool fail = false;
    };

    bool holdFetches = false;
    // Unset stands for a fetch that succeeds but brings no detail.
    std::optional<CachedDetailFetch> fetchAnswer;
    bool failFetch = false;
    std::optional<CachedDetailFetch> cacheAnswer;
    // The next stream; when unset a fresh FakeEventStream is made and kept in `streams`.
    std::optional<QList<PreviewStreamEvent>> scriptedEvents;
    QList<test::FakeEventStream<PreviewStreamEvent>> streams;
    // Shared with the suspended coroutine, so the entry lives as long as either side needs it; the
    // order is that of the calls.
    std::deque<std::shared_ptr<HeldFetch>> held;
    int fetches = 0;
    // Counts cache lookups apart from fetches, which lets the tests tell which path the model
    // took.
    int probes = 0;
    int opened = 0;
    QString streamedUnitId;

    QCoro::Task<PreviewEventStream> previewStream(
        QString, QString, std::optional<QList<LibraryMeaning>>, std::optional<QString> unitId) override
    {
        ++opened;
        streamedUnitId = unitId.value_or(QString());
        if (scriptedEvents) {
            // A copy, so that scriptedEvents stays set and another opening would replay the same
            // list.
            QList<PreviewStreamEvent> events = *scriptedEvents;
            co_return PreviewEventStream(std::make_unique<WordDetailListSource>(std::move(events)));
        }
        streams.append(test::FakeEventStream<PreviewStreamEvent>());
        co_return streams.last().stream();
    }
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString) override
    {
        ++fetches;
        if (holdFetches) {
            auto call = std::make_shared<HeldFetch>();
            // The gate is started and listed before the coroutine suspends, so a test that sees
            // `held` grow can finish it right away.
            call->gate->start();
            held.push_back(call);
            co_await call->gate->future();
            // Looked up only after the wait, which lets the test choose between failure and answer
            // while the fetch is in flight.
            if (call->fail)
                throw NetworkError::noConnection();
            std::optional<CachedDetailFetch> answer = call->answer;
            co_return answer;
        }
        if (failFetch)
            throw NetworkError::noConnection();
        std::optional<CachedDetailFetch> answer = fetchAnswer; // QCoro moves from what co_return names
        co_return answer;
    }
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString) override
    {
        ++probes;
        std::optional<CachedDetailFetch> answer = cacheAnswer;
        co_return answer;
    }
    void prime(QList<QString>) override { }
};

// The seeded notes "formal" and etymology "seeded" let a test tell a value that was kept from one
// that arrived. detailReady picks the path: true leads to a fetch, false to the cache and perhaps
// a stream.
LibraryWordResponse detailWord(bool detailReady)
{
    LibraryWordResponse word;
    word.id = QStringLiteral("unit-1");
    word.content = QStringLiteral("put on hold");
    word.contentType = QStringLiteral("PHRASE");
    word.detailReady = detailReady;
    word.usageNotes = QStringLiteral("formal");
    word.etymology = QStringLiteral("seeded");
    word.createdAt = QStringLiteral("2024-05-01T08:00:00.000Z");
    word.updatedAt = word.createdAt;
    return word;
}

PreviewStreamEvent wordDetailField(const char *name, const QJsonValue &value)
{
    return PreviewStreamEvent::field(PreviewFieldName(QString::fromLatin1(name)), value);
}

// Shared by the fetch and cache answers, so that the same value can be compared on the way out.
const V3Extension detailExtension { QStringLiteral("register"), QStringLiteral("语体"), V3ExtensionSource::llm,
    QStringLiteral("正式") };

// The fake's answer is left unset, so the fetch succeeds with nothing. That still counts as
// finished, and the seeded fields are all the word has.
TEST(WordDetailViewModelTest, AStoredDetailWithoutResultEndsWithTheSeededFieldsAndIsNotFetchedAgain)
{
    FakePreviews previews;
    WordDetailViewModel model(detailWord(true), previews);
    model.load();
    // The second call comes while the first fetch is running, and the one further down after it
    // has finished; the count of 1 shows that neither starts another.
    model.load();
    ASSERT_TRUE(waitFor([&] { return model.streamFinished(); }));
    EXPECT_FALSE(model.isStreaming());
    EXPECT_EQ(model.usageNotes(), QStringLiteral("formal"));
    EXPECT_TRUE(model.collocations().isEmpty());
    model.load();
    settle();
    EXPECT_EQ(previews.fetches, 1);
    EXPECT_EQ(previews.opened, 0);
    EXPECT_EQ(previews.probes, 0);
}

// A failure is not an end: streamFinished stays false, and that is what lets the next load() try
// again without a retry().
TEST(WordDetailViewModelTest, AFailedFetchRecordsTheErrorAndTheNextLoadFetchesAgain)
{
    FakePreviews previews;
    previews.failFetch = true;
    WordDetailViewModel model(detailWord(true), previews);
    model.load();
    ASSERT_TRUE(waitFor([&] { return model.streamError() != nullptr; }));
    EXPECT_FALSE(model.isStreaming());
    EXPECT_FALSE(model.streamFinished());
    EXPECT_EQ(model.streamError()->code(), NetworkError::noConnection().code());

    previews.failFetch = false;
    CachedDetailBag bag;
    bag.exampleSentence = QStringLiteral("Please hold.");
    // The bag carries only an example sentence; the extensions travel beside it, and both must
    // reach the model.
    previews.fetchAnswer = CachedDetailFetch { bag, { detailExtension } };
    model.load();
    ASSERT_TRUE(waitFor([&] { return model.streamFinished(); }));
    EXPECT_EQ(previews.fetches, 2);
    // A fetch that succeeds must also clear the error left by the failed one.
    EXPECT_EQ(model.streamError(), nullptr);
    EXPECT_EQ(model.exampleSentence(), QStringLiteral("Please hold."));
    EXPECT_EQ(model.extensions(), QList<V3Extension> { detailExtension });
}

// Which source completes a word that is not stored yet, and what each leaves behind.
TEST(WordDetailViewModelTest, TheCacheDecidesWhetherTheStreamOpens)
{
    CachedDetailBag bag;
    bag.usageNotes = QString(); // present but empty: the seeded notes stay
    // A single plain string, which the model is expected to show as a list of one.
    bag.synonyms = QJsonArray { QStringLiteral("wait") };
    struct Case {
        const char *name;
        std::optional<CachedDetailFetch> entry;
        // Also gives the expected streaming state: the fake's stream stays open without events, so
        // a case that opened one is still streaming when checked.
        int opened;
        bool finished;
        QStringList synonyms;
        QList<V3Extension> extensions;
    };
    // What decides is the bag, not the entry. An entry without a bag still hands over its
    // extensions, but the stream has to bring the rest; with a bag the word is finished and no
    // stream opens.
    const QList<Case> cases = {
        { "no entry", std::nullopt, 1, false, {}, {} },
        { "entry without a bag", CachedDetailFetch { std::nullopt, { detailExtension } }, 1, false, {},
            { detailExtension } },
        { "entry with a bag", CachedDetailFetch { bag, { detailExtension } }, 0, true, { QStringLiteral("wait") },
            { detailExtension } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePreviews previews;
        previews.cacheAnswer = c.entry;
        WordDetailViewModel model(detailWord(false), previews);
        model.load();
        // Comes while the probe is on its way and must not start a second one.
        model.load();
        // There is no final state to wait for in the cases that stream, so the loop is left to
        // come to rest instead.
        settle();
        EXPECT_EQ(previews.probes, 1);
        EXPECT_EQ(previews.opened, c.opened);
        EXPECT_EQ(model.isStreaming(), c.opened == 1);
        EXPECT_EQ(model.streamFinished(), c.finished);
        EXPECT_EQ(model.synonyms(), c.synonyms);
        EXPECT_EQ(model.extensions(), c.extensions);
        EXPECT_EQ(model.usageNotes(), QStringLiteral("formal"));
        if (c.opened == 1) {
            EXPECT_EQ(previews.streamedUnitId, QStringLiteral("unit-1"));
        }
    }
}

// The error stands first in the script, so every field that lands afterwards proves that the model
// went on reading.
TEST(WordDetailViewModelTest, StreamedFieldsReplaceWholePropertiesAndAnErrorDoesNotStopTheStream)
{
    // Debug output of this category has to be on for the unknown field to be logged at all. The
    // rule holds for the whole process, so it is put back before the assertions, some of which can
    // leave the test early.
    QLoggingCategory::setFilterRules(QStringLiteral("lexo.sync.debug=true"));
    test::LogCapture log;
    FakePreviews previews;
    previews.scriptedEvents = QList<PreviewStreamEvent> {
        PreviewStreamEvent::error(QStringLiteral("quota"), QStringLiteral("E1")),
        wordDetailField("synonyms",
            QJsonArray { QJsonObject { { "phrase", "on hold" } }, QJsonValue(), QString(),
                QJsonObject { { "text", "t" }, { "word", "w" } }, QJsonObject { { "text", 3 }, { "word", "w2" } } }),
        wordDetailField("usage_notes", 7),
        wordDetailField("etymology", QString()),
        wordDetailField("collocations", QStringLiteral("a single string")),
        wordDetailField(
            "learner_traps", QJsonArray { QJsonObject { { "trap", "put in hold" }, { "correct", "put on hold" } } }),
        wordDetailField("mnemonic", QStringLiteral("ignored")),
        PreviewStreamEvent::done(),
    };
    WordDetailViewModel model(detailWord(false), previews);
    // Attached before load(), so the notification for clearing the error is counted too.
    QSignalSpy errors(&model, &WordDetailViewModel::streamErrorChanged);
    model.load();
    ASSERT_TRUE(waitFor([&] { return !model.isStreaming() && previews.opened == 1; }));
    QLoggingCategory::setFilterRules(QString());

    ASSERT_NE(model.streamError(), nullptr);
    EXPECT_EQ(model.streamError()->code(), SyncError::streamAborted(QString()).code());
    // Finished and failed at once: the done event completes the word although an error was
    // recorded on the way.
    EXPECT_TRUE(model.streamFinished());
    // Five elements give four entries. The object with a phrase yields "on hold", the null is
    // skipped and the empty string is kept. text wins over word, giving "t", but a text of 3 is no
    // string, so that object falls back to its word, "w2".
    EXPECT_EQ(model.synonyms(), (QStringList { "on hold", "", "t", "w2" }));
    // A value of the wrong type replaces the property too: the 7 is no string, so the seeded
    // "formal" is gone rather than kept.
    EXPECT_EQ(model.usageNotes(), std::nullopt);
    EXPECT_EQ(model.etymology(), QString());
    // A lone string is not taken as a list of one; the property ends up empty.
    EXPECT_TRUE(model.collocations().isEmpty());
    ASSERT_EQ(model.learnerTraps().size(), 1);
    EXPECT_EQ(model.learnerTraps().at(0).correct, QStringLiteral("put on hold"));
    EXPECT_EQ(log.count(QStringLiteral("Unknown preview field · mnemonic")), 1);
    // Cleared when the stream opened, then set by the event: every write notifies.
    EXPECT_EQ(errors.count(), 2);
}

// Ending without done leaves the word unfinished, so load() streams again. The result of the probe
// is remembered, which is why the count stays at 1; only retry() makes the model ask the cache
// anew.
TEST(WordDetailViewModelTest, AStreamWithoutDoneIsOpenedAgainWithoutASecondProbe)
{
    FakePreviews previews;
    WordDetailViewModel model(detailWord(false), previews);
    model.load();
    ASSERT_TRUE(waitFor([&] { return previews.streams.size() == 1; }));
    previews.streams[0].push(wordDetailField("etymology", QStringLiteral("from Latin")));
    previews.streams[0].end();
    ASSERT_TRUE(waitFor([&] { return !model.isStreaming(); }));
    EXPECT_FALSE(model.streamFinished());
    // What arrived before the early end stays on show.
    EXPECT_EQ(model.etymology(), QStringLiteral("from Latin"));

    model.load();
    ASSERT_TRUE(waitFor([&] { return previews.streams.size() == 2; }));
    EXPECT_EQ(previews.probes, 1);
    EXPECT_TRUE(model.isStreaming());
}

TEST(WordDetailViewModelTest, EqualWritesNotifyNothing)
{
    FakePreviews previews;
    WordDetailViewModel model(detailWord(false), previews);
    QSignalSpy notes(&model, &WordDetailViewModel::usageNotesChanged);
    QSignalSpy synonyms(&model, &WordDetailViewModel::synonymsChanged);
    model.load();
    ASSERT_TRUE(waitFor([&] { return previews.streams.size() == 1; }));
    previews.streams[0].push(wordDetailField("usage_notes", QStringLiteral("formal")));
    previews.streams[0].push(wordDetailField("synonyms", QJsonArray()));
    previews.streams[0].push(wordDetailField("synonyms", QJsonArray { QStringLiteral("wait") }));
    previews.streams[0].push(wordDetailField("synonyms", QJsonArray { QStringLiteral("wait") }));
    previews.streams[0].push(PreviewStreamEvent::done());
    ASSERT_TRUE(waitFor([&] { return model.streamFinished() && !model.isStreaming(); }));
    // The event carries "formal", which is already the seeded value.
    EXPECT_EQ(notes.count(), 0);
    // Of three writes only the middle one changes anything: empty over empty is equal, then "wait"
    // arrives, then "wait" over "wait" is equal again.
    EXPECT_EQ(synonyms.count(), 1);
}

TEST(WordDetailViewModelTest, RetryStopsARunningStreamAndTheNextLoadProbesAfresh)
{
    FakePreviews previews;
    WordDetailViewModel model(detailWord(false), previews);
    model.load();
    ASSERT_TRUE(waitFor([&] { return previews.streams.size() == 1; }));

    model.retry();
    // The model must let go of the stream itself; marking itself idle would leave the source open.
    ASSERT_TRUE(waitFor([&] { return previews.streams[0].isDropped(); }));
    ASSERT_TRUE(waitFor([&] { return !model.isStreaming(); }));
    // Pushed into the abandoned stream to show that nothing reads it any more: the etymology keeps
    // its seeded value.
    previews.streams[0].push(wordDetailField("etymology", QStringLiteral("late")));
    settle();
    EXPECT_EQ(model.etymology(), QStringLiteral("seeded"));
    EXPECT_EQ(previews.probes, 1);

    // After stopping a stream, retry leaves the model idle, so it takes this load() to go on, and
    // it starts from the cache again.
    model.load();
    ASSERT_TRUE(waitFor([&] { return previews.streams.size() == 2; }));
    EXPECT_EQ(previews.probes, 2);
}

// A fetch that retry replaced still lands its result, but leaves the newer fetch running.
TEST(WordDetailViewModelTest, AReplacedFetchNeverMarksItsSuccessorIdle)
{
    FakePreviews previews;
    previews.holdFetches = true;
    WordDetailViewModel model(detailWord(true), previews);
    model.load();
    ASSERT_TRUE(waitFor([&] { return previews.held.size() == 1; }));
    // For a stored word retry starts the new fetch itself; no load() is needed for the second one
    // to be held.
    model.retry();
    ASSERT_TRUE(waitFor([&] { return previews.held.size() == 2; }));

    // Finishes the older fetch while the newer one is still held. Were it to clear the running
    // state, the load() below would start a third fetch.
    previews.held[0]->gate->finish();
    settle();
    EXPECT_TRUE(model.isStreaming());
    model.load();
    settle();
    EXPECT_EQ(previews.fetches, 2);

    // Set before the gate opens, since the coroutine looks at it as soon as it resumes.
    previews.held[1]->fail = true;
    previews.held[1]->gate->finish();
    ASSERT_TRUE(waitFor([&] { return !model.isStreaming(); }));
    EXPECT_NE(model.streamError(), nullptr);
}

// A drill that lets go of a word's model also closes its stream; events still on the way reach nothing.
TEST(WordDetailViewModelTest, ReleasingTheModelStopsItsStream)
{
    FakePreviews previews;
    auto model = std::make_unique<WordDetailViewModel>(detailWord(false), previews);
    model->load();
    ASSERT_TRUE(waitFor([&] { return previews.streams.size() == 1; }));
    model.reset();
    EXPECT_TRUE(waitFor([&] { return previews.streams[0].isDropped(); }));
    // Sent when the model no longer exists; the event loop must still come to rest.
    previews.streams[0].push(wordDetailField("etymology", QStringLiteral("late")));
    EXPECT_TRUE(settle());
}

TEST(WordDetailViewModelTest, SentenceStressTokensAndMeaningRows)
{
    LibraryWordResponse word = detailWord(false);
    word.stressTokens = QList<StressToken> { { true, QStringLiteral("Hold") }, { false, QStringLiteral("on") } };
    struct Case {
        const char *contentType;
        bool hasTokens;
    };
    // The type is compared without regard to case. The same tokens are set for each row, so the
    // type alone decides whether any come back.
    for (const Case c : { Case { "sentence", true }, Case { "SENTENCE", true }, Case { "Sentence", true },
             Case { "PHRASE", false }, Case { "WORD", false } }) {
        word.contentType = QString::fromLatin1(c.contentType);
        EXPECT_EQ(WordDetailViewModel::sentenceStressTokens(word).has_value(), c.hasTokens) << c.contentType;
    }
    word.contentType = QStringLiteral("sentence");
    // The two types order their members differently: a token holds the stress first, a spec the
    // text.
    EXPECT_EQ(WordDetailViewModel::sentenceStressTokens(word),
        (QList<LexoStressSpec> { { QStringLiteral("Hold"), true }, { QStringLiteral("on"), false } }));
    // An empty token list gives no value at all, not an empty list.
    word.stressTokens = QList<StressToken> {};
    EXPECT_EQ(WordDetailViewModel::sentenceStressTokens(word), std::nullopt);

    EXPECT_TRUE(WordDetailViewModel::meaningRows(word).isEmpty());
    // The rows follow the order of the list, put the gloss before the part of speech and leave out
    // the third value. A meaning without a part of speech keeps its row.
    word.meanings = QList<LibraryMeaning> { { QStringLiteral("v."), QStringLiteral("等待"), 5 },
        { std::nullopt, QStringLiteral("搁置"), 1 } };
    EXPECT_EQ(WordDetailViewModel::meaningRows(word),
        (QList<LexoGlossMeaning> {
            { QStringLiteral("等待"), QStringLiteral("v.") }, { QStringLiteral("搁置"), std::nullopt } }));
}

// Over the real caching service and detail store: a stored detail fetched once is what the next
// model of the same word finds in the cache, so it opens no stream.
class WordDetailCacheTest : public test::ApiClientTest { };

TEST_F(WordDetailCacheTest, AFetchedDetailServesTheNextModelFromTheCache)
{
    FakePreviews inner;
    CachedDetailBag bag;
    bag.etymology = QStringLiteral("hold, from Old English");
    inner.fetchAnswer = CachedDetailFetch { bag, { detailExtension } };
    // Declared before the store, so the folder is removed only after the store has been destroyed.
    test::TempFolder folder;
    auto store = DetailCacheStore::makeIfAvailable({ folder.path(), std::nullopt });
    ASSERT_TRUE(store);
    CachingPreviewService previews(inner, *store, client);

    WordDetailViewModel stored(detailWord(true), previews);
    stored.load();
    ASSERT_TRUE(waitFor([&] { return stored.streamFinished(); }));
    EXPECT_EQ(stored.etymology(), QStringLiteral("hold, from Old English"));

    // The model can finish before the detail is written to the store, so the test waits until a
    // probe finds it. Without this the next model might meet an empty cache and open a stream.
    ASSERT_TRUE(waitFor([&] { return test::await(previews.cachedDetail(QStringLiteral("unit-1"))).has_value(); }));

    // The same word, this time not marked ready, so its model asks the cache instead of fetching.
    WordDetailViewModel fresh(detailWord(false), previews);
    fresh.load();
    ASSERT_TRUE(waitFor([&] { return fresh.streamFinished(); }, 8000));
    EXPECT_EQ(fresh.etymology(), QStringLiteral("hold, from Old English"));
    EXPECT_EQ(fresh.extensions(), QList<V3Extension> { detailExtension });
    EXPECT_EQ(inner.opened, 0);
}

} // namespace
} // namespace lexo
