// Cache stores against a bare sqlite3 insert of the same rows: a replace of 10,000 library words and
// of 2,000 capture turns, and reading them back. The bare baseline gets the rows' JSON texts ready
// made and writes them through one prepared statement in one transaction, on the same schema with
// the same connection settings. The store's replace also encodes the records; the Encode and
// ContextWrite figures split it into the records' JSON encoding and the store's own writing.
#include "LexoPersistence/CachedCaptureTurn.h"
#include "LexoPersistence/CachedLibraryWord.h"
#include "LexoPersistence/ModelContext.h"
#include "LexoPersistence/PersistenceContainer.h"
#include "LexoServices/cache/CaptureCacheStore.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "bench/BenchScene.h"
#include "domain/json/JsonCoding.h"
#include "support/TempFolder.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace lexo;

// Builds word `i` by decoding a JSON object, so the record is filled the way a decoded reply would
// be. The same `i` gives the same record and different ones give different ids: 3 gives "unit-3",
// "word3" and `detailReady` false. Distinct ids matter because the table has a conflict rule on
// the unit id, and two words sharing one would end as a single row.
LibraryWordResponse benchWord(int i)
{
    const QString n = QString::number(i);
    return LibraryWordResponse::fromJson(QJsonObject {
        { "id", QString(u"unit-" % n) },
        { "content", QString(u"word" % n) },
        { "contentType", "WORD" },
        { "primaryTranslation", QString(u"翻译" % n) },
        { "detailReady", i % 2 == 0 },
        { "createdAt", "2024-05-01T08:00:00.000Z" },
        { "updatedAt", "2024-05-02T08:00:00.000Z" },
        { "frequency", "LONGMAN_S2" },
        { "meanings",
            QJsonArray { QJsonObject { { "partOfSpeech", "v." }, { "translation", "跑" }, { "orderIndex", 0 } },
                QJsonObject { { "partOfSpeech", "n." }, { "translation", "跑步" }, { "orderIndex", 1 } } } },
        { "pronunciation", QJsonObject { { "en-US", "/rʌn/" }, { "en-GB", "/rʌn/" } } },
        { "tags", QJsonArray { QJsonObject { { "listKey", "cet4" }, { "kind", "membership" } } } },
        { "example_sentence", "I run every morning." },
        { "example_sentence_translation", "我每天早上跑步。" },
        { "collocations", QJsonArray { "run fast", "run away" } },
    });
}

// The capture counterpart of `benchWord`. Times step by 1000.5 ms, so odd turns carry half a
// millisecond: turn 1 is at 1,700,000,001,000.5. Both turn write benchmarks drop that half when
// they cast to `qint64`.
CaptureTurnWire benchTurn(int i)
{
    const QString n = QString::number(i);
    return CaptureTurnWire::fromJson(QJsonObject {
        { "clientId", QString(u"client-" % n) },
        { "id", QString(u"turn-" % n) },
        { "clientCreatedAt", 1'700'000'000'000.0 + i * 1000.5 },
        { "serverCreatedAt", 1'700'000'000'000.0 + i * 1000.5 },
        { "updatedAt", 1'700'000'000'000.0 + i * 1000.5 },
        { "source", "text" },
        { "synced", true },
        { "word", QString(u"word" % n) },
        { "translation", QString(u"翻译" % n) },
        { "primaryTranslation", QString(u"翻译" % n) },
        { "meanings", QJsonArray { QJsonObject { { "partOfSpeech", "n." }, { "translation", "跑步" } } } },
        { "pronunciationMap", QJsonObject { { "en-US", "/rʌn/" } } },
    });
}

// Builds the list on the first call and hands back the same one afterwards. The static belongs to
// the instantiation, that is to `T` and the type of `make`, not to their values: a second call
// with the same types but another `count` or function would still get the first list.
template <typename T, typename Make> const QList<T> &records(int count, Make make)
{
    static const QList<T> list = [&] {
        QList<T> built;
        for (int i = 0; i < count; ++i)
            built.append(make(i));
        return built;
    }();
    return list;
}

// The reference stays valid until the process ends, so a store's task may go on reading the list
// after the call that started it has returned.
const QList<LibraryWordResponse> &words()
{
    return records<LibraryWordResponse>(10'000, benchWord);
}
const QList<CaptureTurnWire> &turns()
{
    return records<CaptureTurnWire>(2'000, benchTurn);
}

// Counts the processor time of all of the process's threads while it lives, and reports it per
// iteration as `cpu_ms`: the store works on its worker thread and the thread pool, where the
// benchmark's own CPU column (the calling thread's) does not look, and on a loaded machine the
// wall clock also counts the time spent waiting for a core or the disk.
class ProcessCpuCounter {
public:
    // Counting starts here, so the counter has to be declared after all setup that should stay out
    // of the figure.
    explicit ProcessCpuCounter(benchmark::State &state)
        : m_state(state)
        , m_start(benchProcessCpuMs())
    {
    }
    // Runs when the benchmark function's scope ends, after the loop, when the iteration count is
    // final. Four iterations that used 1200 ms in all report 300. The `max` avoids dividing by
    // zero when no iteration ran.
    ~ProcessCpuCounter()
    {
        m_state.counters["cpu_ms"]
            = (benchProcessCpuMs() - m_start) / double(std::max<benchmark::IterationCount>(1, m_state.iterations()));
    }
    // A copy would write the same counter a second time when it is destroyed.
    ProcessCpuCounter(const ProcessCpuCounter &) = delete;
    ProcessCpuCounter &operator=(const ProcessCpuCounter &) = delete;

private:
    // Held by reference and written to in the destructor, so the state must outlive the counter.
    benchmark::State &m_state;
    double m_start;
};

// Runs a replace and reports how long the caller's thread spent inside the call itself.
template <typename Call> void replaceAndAwait(benchmark::State &state, Call call)
{
    (void)words(); // built once, outside the timing
    (void)turns();
    // The slowest call of all iterations, not their mean, so a single long block of the caller's
    // thread stays visible.
    double callerMicros = 0;
    const ProcessCpuCounter cpu(state);
    for (auto _ : state) {
        QElapsedTimer inCall;
        inCall.start();
        // A QCoro task starts at once and runs on this thread until it first suspends, so the time
        // measured in the call is the part that would hold up a user interface.
        QCoro::Task<> task = call();
        callerMicros = std::max(callerMicros, double(inCall.nsecsElapsed()) / 1000.0);
        // Runs the event loop until the replace has finished. Without it the iteration would end
        // early and the next replace would overlap this one.
        QCoro::waitFor(std::move(task));
    }
    state.counters["callerMaxMicros"] = callerMicros;
}

void BM_CacheReplaceWords10k(benchmark::State &state)
{
    test::TempFolder folder;
    // Declared after the folder, so the store is destroyed before the folder it writes to. It is
    // kept across iterations: the first replace fills an empty table, the later ones replace the
    // 10,000 rows already there.
    LibraryCacheStore store(PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }));
    replaceAndAwait(state, [&] { return store.replaceWords(words(), QStringLiteral("group-1")); });
}

void BM_CacheReadWords10k(benchmark::State &state)
{
    test::TempFolder folder;
    LibraryCacheStore store(PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }));
    // Filled once before the loop, so that only reading is timed.
    QCoro::waitFor(store.replaceWords(words(), QStringLiteral("group-1")));
    for (auto _ : state) {
        const QList<LibraryWordResponse> read = QCoro::waitFor(store.cachedWords(QStringLiteral("group-1")));
        // A read that came back short would otherwise pass for a fast one.
        if (read.size() != words().size())
            state.SkipWithError("wrong number of words read back");
    }
}

void BM_CacheReplaceTurns2k(benchmark::State &state)
{
    test::TempFolder folder;
    CaptureCacheStore store(PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }));
    replaceAndAwait(state, [&] { return store.replaceTurns(turns()); });
}

void BM_CacheReadTurns2k(benchmark::State &state)
{
    test::TempFolder folder;
    CaptureCacheStore store(PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }));
    QCoro::waitFor(store.replaceTurns(turns()));
    // No `cpu_ms` here or in the words' read: the two read benchmarks report time only.
    for (auto _ : state) {
        if (QCoro::waitFor(store.cachedTurns()).size() != turns().size())
            state.SkipWithError("wrong number of turns read back");
    }
}

void BM_EncodeWords10k(benchmark::State &state)
{
    (void)words();
    const ProcessCpuCounter cpu(state);
    for (auto _ : state) {
        // One iteration encodes the whole list on the calling thread, matching the rows of one
        // replace. `DoNotOptimize` keeps the compiler from dropping texts nobody reads.
        for (const LibraryWordResponse &word : words())
            benchmark::DoNotOptimize(toJsonText(word));
    }
}

void BM_EncodeTurns2k(benchmark::State &state)
{
    (void)turns();
    const ProcessCpuCounter cpu(state);
    for (auto _ : state) {
        for (const CaptureTurnWire &turn : turns())
            benchmark::DoNotOptimize(toJsonText(turn));
    }
}

// The store's writing alone: encoded rows through the model context in one transaction.
template <typename Row>
void writeThroughContext(benchmark::State &state, const QString &deleteSql, const QList<Row> &rows)
{
    test::TempFolder folder;
    // Opened before the counter starts and, being declared first, closed after it has reported, so
    // neither is part of `cpu_ms`.
    ModelContext context(
        PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }), QStringLiteral("bench"));
    const ProcessCpuCounter cpu(state);
    for (auto _ : state) {
        context.transaction([&] {
            // Clears what the previous iteration inserted, since the same rows with the same keys
            // are written each time.
            context.execute(deleteSql);
            for (const Row &row : rows)
                context.insert(row);
        });
    }
}

void BM_ContextWriteWords10k(benchmark::State &state)
{
    // The rows are encoded here, ahead of the loop. Their group must be the one named in the
    // DELETE below, or rows of earlier iterations would stay in the table.
    QList<CachedLibraryWord> rows;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Counted by index because the word's position is also stored as its order.
    for (qsizetype i = 0; i < words().size(); ++i)
        rows.append({ words().at(i).id, QStringLiteral("group-1"), i, *toJsonText(words().at(i)), now });
    writeThroughContext(state, QStringLiteral("DELETE FROM CachedLibraryWord WHERE groupServerID = 'group-1'"), rows);
}

void BM_ContextWriteTurns2k(benchmark::State &state)
{
    QList<CachedCaptureTurn> rows;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const CaptureTurnWire &turn : turns())
        rows.append({ turn.clientId, qint64(turn.clientCreatedAt), *toJsonText(turn), now });
    writeThroughContext(state, QStringLiteral("DELETE FROM CachedCaptureTurn"), rows);
}

// The bare baseline: sqlite3 alone, one transaction of DELETE plus one prepared INSERT per row.
struct BareStore {
    // Opens without the create flag, so the database file and its tables must already exist.
    // `synchronous` belongs to a connection and is not saved in the file, so it has to be set on
    // this one.
    explicit BareStore(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    }
    // SQLite refuses to close a connection with unfinalized statements; `replace` finalizes its
    // own before it returns.
    ~BareStore() { sqlite3_close(db); }

    // `bind` is called once per row, with the row's index, and must set every parameter of
    // `insertSql`: values left over from the previous row survive the reset.
    void replace(const char *deleteSql, const char *insertSql, qsizetype rows,
        const std::function<void(sqlite3_stmt *, qsizetype)> &bind)
    {
        // IMMEDIATE takes the write lock at the start instead of at the first write.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, deleteSql, nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr);
        for (qsizetype i = 0; i < rows; ++i) {
            bind(insert, i);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound again for the next row.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    sqlite3 *db = nullptr;
};

// SQLITE_STATIC makes SQLite use the bytes in place without copying, so `text` must stay alive and
// unchanged until the statement is bound anew or finalized. Never pass a temporary. `index` counts
// from 1, and the length is in bytes: "翻译3" is 7, not 3.
void bindText(sqlite3_stmt *statement, int index, const QByteArray &text)
{
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
}

void BM_BareSqliteReplaceWords10k(benchmark::State &state)
{
    test::TempFolder folder;
    // The container creates the database with its schema and is a temporary: just its path is
    // kept, for the bare connection to open.
    BareStore bare(PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }).storePath());
    // Converted to UTF-8 ahead of the loop, which keeps that cost out of the figure and gives
    // `bindText` bytes that outlive every `replace`.
    QList<QByteArray> ids;
    QList<QByteArray> payloads;
    for (const LibraryWordResponse &word : words()) {
        ids.append(word.id.toUtf8());
        payloads.append(toJsonText(word)->toUtf8());
    }
    // A named variable rather than a literal in the lambda, because its bytes are bound without a
    // copy.
    const QByteArray group = "group-1";
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const ProcessCpuCounter cpu(state);
    for (auto _ : state) {
        // The ids are distinct and the DELETE has just removed the previous rows, so the conflict
        // branch is not taken.
        bare.replace("DELETE FROM CachedLibraryWord WHERE groupServerID = 'group-1'",
            "INSERT INTO CachedLibraryWord (serverUnitID, groupServerID, orderIndex, payloadJSON, cachedAt) "
            "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (serverUnitID) DO UPDATE SET "
            "groupServerID = excluded.groupServerID, orderIndex = excluded.orderIndex, "
            "payloadJSON = excluded.payloadJSON, cachedAt = excluded.cachedAt",
            ids.size(), [&](sqlite3_stmt *insert, qsizetype i) {
                bindText(insert, 1, ids.at(i));
                bindText(insert, 2, group);
                sqlite3_bind_int64(insert, 3, i);
                bindText(insert, 4, payloads.at(i));
                sqlite3_bind_int64(insert, 5, now);
            });
    }
}

void BM_BareSqliteReplaceTurns2k(benchmark::State &state)
{
    test::TempFolder folder;
    BareStore bare(PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }).storePath());
    QList<QByteArray> ids;
    QList<QByteArray> payloads;
    QList<qint64> createdAt;
    for (const CaptureTurnWire &turn : turns()) {
        ids.append(turn.clientId.toUtf8());
        payloads.append(toJsonText(turn)->toUtf8());
        // The same cast as in the context benchmark, so both write equal `createdAtMs` values.
        createdAt.append(qint64(turn.clientCreatedAt));
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const ProcessCpuCounter cpu(state);
    for (auto _ : state) {
        // Turns have no group, so the whole table is emptied.
        bare.replace("DELETE FROM CachedCaptureTurn",
            "INSERT INTO CachedCaptureTurn (clientID, createdAtMs, payloadJSON, cachedAt) "
            "VALUES (?1, ?2, ?3, ?4) ON CONFLICT (clientID) DO UPDATE SET "
            "createdAtMs = excluded.createdAtMs, payloadJSON = excluded.payloadJSON, "
            "cachedAt = excluded.cachedAt",
            ids.size(), [&](sqlite3_stmt *insert, qsizetype i) {
                bindText(insert, 1, ids.at(i));
                sqlite3_bind_int64(insert, 2, createdAt.at(i));
                bindText(insert, 3, payloads.at(i));
                sqlite3_bind_int64(insert, 4, now);
            });
    }
}

} // namespace

// Real time: the store's work runs on its executor, not on the calling thread.
BENCHMARK(BM_CacheReplaceWords10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeWords10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContextWriteWords10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteReplaceWords10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheReadWords10k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheReplaceTurns2k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeTurns2k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContextWriteTurns2k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSqliteReplaceTurns2k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheReadTurns2k)->Unit(benchmark::kMillisecond)->UseRealTime();
