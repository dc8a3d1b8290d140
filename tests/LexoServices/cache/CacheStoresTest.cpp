/*
 * Tests the capture, detail, library and practice archive stores together, as they share one
 * SQLite file. The stores come from makeIfAvailable, which gives null when the file cannot be
 * used, and their operations are coroutines that the tests run to the end with await. Failures do
 * not reach the caller as exceptions: they show up as log lines in lexo.persistence and as empty
 * results, so most tests capture the log and count its lines. The later tests damage or replace
 * the file between openings and check what the next opening makes of it.
 */
#include "LexoServices/cache/CacheStoreFixture.h"

#include "LexoServices/cache/CaptureCacheStore.h"
#include "LexoServices/cache/DetailCacheStore.h"
#include "LexoServices/cache/LibraryCacheStore.h"
#include "LexoServices/cache/PracticeArchiveCacheStore.h"
#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <vector>

namespace lexo {
namespace {

using test::await;

class CacheStoresTest : public test::CacheStoreFixture { };

TEST_F(CacheStoresTest, AStoreWhoseFileCannotOpenIsLeftOutWithOneLine)
{
    const StoreLocation broken = brokenLocation();
    // The factories return different pointer types, so each is wrapped in a function that only
    // tells whether it gave null, paired with the line it must log.
    const QList<std::pair<QString, std::function<bool()>>> stores = {
        { QStringLiteral("capture cache unavailable · falling back to server-first"),
            [&] { return CaptureCacheStore::makeIfAvailable(broken) == nullptr; } },
        { QStringLiteral("detail cache unavailable · falling back to server-first"),
            [&] { return DetailCacheStore::makeIfAvailable(broken) == nullptr; } },
        { QStringLiteral("library cache unavailable · falling back to server-first"),
            [&] { return LibraryCacheStore::makeIfAvailable(broken) == nullptr; } },
        { QStringLiteral("practice archive cache unavailable · falling back to server-first"),
            [&] { return PracticeArchiveCacheStore::makeIfAvailable(broken) == nullptr; } },
    };
    for (const auto &[text, leftOut] : stores) {
        // A new capture for each store, so the single line counted below belongs to that store
        // alone.
        test::LogCapture log;
        EXPECT_TRUE(leftOut()) << text.toStdString();
        const QList<test::LogCapture::Entry> lines = log.entries(QStringLiteral("lexo.persistence"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first().message, text);
        EXPECT_EQ(lines.first().type, QtCriticalMsg);
    }
}

// The stores are opened while the file is sound and the tables are dropped afterwards, so the
// failures come from the operations and not from opening. Each operation must finish normally,
// give its empty value and log one critical line.
TEST_F(CacheStoresTest, FailuresAreLoggedWithTheOperationsTextAndReadAsEmpty)
{
    auto capture = CaptureCacheStore::makeIfAvailable(location());
    auto detail = DetailCacheStore::makeIfAvailable(location());
    auto library = LibraryCacheStore::makeIfAvailable(location());
    auto archive = PracticeArchiveCacheStore::makeIfAvailable(location());
    ASSERT_TRUE(capture && detail && library && archive);
    // With a turn stored, the empty list read further down can only come from the missing table,
    // not from a store that was empty anyway.
    await(capture->replaceTurns({ test::sampleTurn(QStringLiteral("t"), 1) }));
    // Another program broke the file under the stores.
    for (const QString &table :
        { QStringLiteral("CachedCaptureTurn"), QStringLiteral("CachedWordDetail"), QStringLiteral("CachedLibraryGroup"),
            QStringLiteral("CachedLibraryWord"), QStringLiteral("CachedPracticeArchive") })
        probe()->exec(QStringLiteral("DROP TABLE ") + table);

    // A failed read gives an empty list for turns, groups and words, but nullopt for a detail and
    // for the archived ids, where an empty list would be an answer of its own. The order of the
    // entries does not matter, since no operation brings a table back.
    const QList<std::pair<QString, std::function<void()>>> operations = {
        { QStringLiteral("cachedTurns failed: "), [&] { EXPECT_TRUE(await(capture->cachedTurns()).isEmpty()); } },
        { QStringLiteral("replaceTurns failed: "),
            [&] { await(capture->replaceTurns({ test::sampleTurn(QStringLiteral("u"), 2) })); } },
        { QStringLiteral("capture cache clear failed: "), [&] { await(capture->clear()); } },
        { QStringLiteral("cachedDetail failed: "),
            [&] { EXPECT_EQ(await(detail->cachedDetail(QStringLiteral("u"))), std::nullopt); } },
        { QStringLiteral("replaceDetails failed: "),
            [&] {
                await(detail->replaceDetails({ { QStringLiteral("u"), {} } }));
            } },
        { QStringLiteral("detail cache clear failed: "), [&] { await(detail->clear()); } },
        { QStringLiteral("cachedGroups failed: "), [&] { EXPECT_TRUE(await(library->cachedGroups()).isEmpty()); } },
        { QStringLiteral("replaceGroups failed: "),
            [&] { await(library->replaceGroups({ test::sampleGroup(QStringLiteral("g")) })); } },
        { QStringLiteral("cachedWords failed: "),
            [&] { EXPECT_TRUE(await(library->cachedWords(QStringLiteral("g"))).isEmpty()); } },
        { QStringLiteral("replaceWords failed: "),
            [&] { await(library->replaceWords({ test::sampleWord(QStringLiteral("w")) }, QStringLiteral("g"))); } },
        { QStringLiteral("cache clear failed: "), [&] { await(library->clear()); } },
        { QStringLiteral("cachedArchivedIds failed: "),
            [&] { EXPECT_EQ(await(archive->cachedArchivedIds()), std::nullopt); } },
        { QStringLiteral("replaceArchivedIds failed: "),
            [&] { await(archive->replaceArchivedIds({ QStringLiteral("i") })); } },
        { QStringLiteral("practice archive cache clear failed: "), [&] { await(archive->clear()); } },
    };
    for (const auto &[text, operation] : operations) {
        SCOPED_TRACE(text.toStdString());
        // Made just before the operation runs, so lines from the earlier ones are not counted.
        test::LogCapture log;
        operation();
        const QList<test::LogCapture::Entry> lines = log.entries(QStringLiteral("lexo.persistence"));
        ASSERT_EQ(lines.size(), 1);
        // The line is built from the operation's text, an error description beginning with
        // persistence. and, inside that, the message from SQLite.
        EXPECT_TRUE(lines.first().message.startsWith(text + QStringLiteral("persistence.")))
            << lines.first().message.toStdString();
        // SQLite's own wording. The five dropped tables all begin with Cached, so one check fits
        // every operation.
        EXPECT_TRUE(lines.first().message.contains(QStringLiteral("no such table: Cached")))
            << lines.first().message.toStdString();
        EXPECT_EQ(lines.first().type, QtCriticalMsg);
    }
}

// Queues overlapping writes from four stores on one file and then checks that each store ends in
// the state of its last round. The rounds differ on purpose, so a lost or reordered write shows up
// in the results.
TEST_F(CacheStoresTest, FourStoresWorkOnOneFileAtTheSameTime)
{
    auto capture = CaptureCacheStore::makeIfAvailable(location());
    auto detail = DetailCacheStore::makeIfAvailable(location());
    auto library = LibraryCacheStore::makeIfAvailable(location());
    auto archive = PracticeArchiveCacheStore::makeIfAvailable(location());
    ASSERT_TRUE(capture && detail && library && archive);
    QList<CaptureTurnWire> turns;
    QList<LibraryWordResponse> words;
    QList<DetailCacheEntry> details;
    QStringList ids;
    for (int i = 0; i < 600; ++i) {
        turns.append(test::sampleTurn(QStringLiteral("t%1").arg(i), i));
        words.append(test::sampleWord(QStringLiteral("w%1").arg(i)));
        details.append({ QStringLiteral("w%1").arg(i), StoredDetailPayload { std::nullopt, {} } });
        ids.append(QStringLiteral("i%1").arg(i));
    }

    // Every call is queued on its store's executor before any is awaited, so the executors' write
    // transactions meet on the file.
    std::vector<QCoro::Task<>> writes;
    // Each round moves the same 600 words to another group, names one new group, and drops one
    // more id from the front of the archive list. The details go in slices instead: items 0 to
    // 199, then 200 to 399, then 400 to 599.
    for (int round = 0; round < 3; ++round) {
        writes.push_back(capture->replaceTurns(turns));
        writes.push_back(library->replaceWords(words, QStringLiteral("g%1").arg(round)));
        writes.push_back(library->replaceGroups({ test::sampleGroup(QStringLiteral("g%1").arg(round)) }));
        writes.push_back(archive->replaceArchivedIds(ids.mid(round)));
        writes.push_back(detail->replaceDetails(details.mid(round * 200, 200)));
    }
    // Queued behind the writes of the same store, so these reads must see the third round although
    // nothing has been awaited yet.
    QCoro::Task<QList<CaptureTurnWire>> turnsRead = capture->cachedTurns();
    QCoro::Task<std::optional<QStringList>> idsRead = archive->cachedArchivedIds();
    test::LogCapture log;
    for (QCoro::Task<> &write : writes)
        await(std::move(write));

    EXPECT_EQ(await(std::move(turnsRead)), turns);
    // Round 2 wrote ids.mid(2), that is i2 to i599; the longer lists of rounds 0 and 1 must leave
    // nothing behind.
    EXPECT_EQ(await(std::move(idsRead)), ids.mid(2));
    // Each word id lives in one group: the last replace that named it.
    EXPECT_TRUE(await(library->cachedWords(QStringLiteral("g0"))).isEmpty());
    // All 600 words ended up in g2, the group of the last round.
    EXPECT_EQ(await(library->cachedWords(QStringLiteral("g2"))), words);
    // replaceGroups swaps the whole list, so of g0, g1 and g2 only the last is left.
    EXPECT_EQ(await(library->cachedGroups()).size(), 1);
    // replaceDetails keeps entries it is not given: three slices of 200 add up to 600 rows.
    EXPECT_EQ(
        probe()->rows(QStringLiteral("SELECT count(*) FROM CachedWordDetail")), QStringList { QStringLiteral("600") });
    // A write that lost out to another store's lock would be logged rather than thrown, so silence
    // here is the proof that the writes went through.
    EXPECT_TRUE(log.entries(QStringLiteral("lexo.persistence")).isEmpty());
}

// The four stores as a launch opens them, in its order, over one location.
struct CacheStoresLaunch {
    // Members are initialised in the order of their declaration, whatever this list says, so the
    // launch order depends on the fields below; change both together.
    explicit CacheStoresLaunch(const StoreLocation &location)
        : detail(DetailCacheStore::makeIfAvailable(location))
        , archive(PracticeArchiveCacheStore::makeIfAvailable(location))
        , library(LibraryCacheStore::makeIfAvailable(location))
        , capture(CaptureCacheStore::makeIfAvailable(location))
    {
    }
    // A store that could not open is null, so a single missing one makes this false.
    [[nodiscard]] bool allOpen() const { return detail && archive && library && capture; }

    std::unique_ptr<DetailCacheStore> detail;
    std::unique_ptr<PracticeArchiveCacheStore> archive;
    std::unique_ptr<LibraryCacheStore> library;
    std::unique_ptr<CaptureCacheStore> capture;
};

// A store file cut short (a full disk, a crash while copying the folder) can no longer be read. It is
// kept aside, named as the damaged proficiency files are, with one warning; a new store takes its
// place at once, and the next launch opens that one as any other: the caches hold nothing the
// server lacks.
TEST_F(CacheStoresTest, AStoreFileCutShortIsMovedAsideWithOneWarningAndANewOneServesThisLaunchAndTheNext)
{
    // A way of cutting the file: keep takes the full size in bytes and gives the size to leave.
    struct Case {
        const char *name;
        std::function<qint64(qint64 size)> keep;
    };
    // For a file of 40960 bytes these leave 20480, 36864, 50 and 3000 bytes. SQLite's header takes
    // the first 100 bytes, so 50 cuts into it, while 3000 keeps the header but not the whole first
    // page of 4096.
    const Case cases[] = {
        { "cut in half", [](qint64 size) { return size / 2; } },
        { "its last page gone", [](qint64 size) { return size - 4096; } },
        { "inside its header", [](qint64) { return qint64(50); } },
        { "inside its first page", [](qint64) { return qint64(3000); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the files set aside by one case are not counted in the
        // next.
        test::TempFolder folder;
        const StoreLocation location { folder.path(), std::nullopt };
        const QString path = PersistenceContainer::storeURL(location);
        {
            // The block closes all four stores at its end. That has to happen before the cut,
            // because SQLite merges the write-ahead log into the main file when the last
            // connection closes.
            CacheStoresLaunch filled(location);
            ASSERT_TRUE(filled.allOpen());
            QList<CaptureTurnWire> turns;
            QList<LibraryWordResponse> words;
            // Enough rows to take the file past the three pages required below.
            for (int i = 0; i < 300; ++i) {
                turns.append(test::sampleTurn(QStringLiteral("t%1").arg(i), i));
                words.append(test::sampleWord(QStringLiteral("w%1").arg(i)));
            }
            await(filled.capture->replaceTurns(turns));
            await(filled.library->replaceWords(words, QStringLiteral("g")));
        }
        // The last connection has folded the log into the file: all of it is in the one file.
        ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        QFile file(path);
        const qint64 size = file.size();
        // Keeps the cases distinct: above 12288 bytes, half the file is more than 6144 and so
        // reaches beyond the first page.
        ASSERT_GT(size, 3 * 4096);
        ASSERT_TRUE(file.resize(c.keep(size)));
        // Takes the bytes after the cut, to compare with the file set aside. The lambda returns a
        // value, so it has to use EXPECT; ASSERT only works in functions returning void.
        const QByteArray damaged = [&] {
            QFile read(path);
            EXPECT_TRUE(read.open(QIODevice::ReadOnly));
            return read.readAll();
        }();

        // Starts after the filling, so only what the opening of the damaged file logs is captured.
        test::LogCapture log;
        {
            CacheStoresLaunch launch(location);
            ASSERT_TRUE(launch.allOpen());
            const QList<test::LogCapture::Entry> lines = log.entries(QStringLiteral("lexo.persistence"));
            // Four stores opened but only one line: once the file has been replaced, the other
            // stores find a sound one and have nothing to report.
            ASSERT_EQ(lines.size(), 1) << log.allText().toStdString();
            EXPECT_EQ(lines.first().type, QtWarningMsg);
            EXPECT_TRUE(lines.first().message.startsWith(QStringLiteral("Store file unreadable (")))
                << lines.first().message.toStdString();
            const QStringList aside
                = QDir(QFileInfo(path).path()).entryList({ QStringLiteral("Lexo.store.corrupt-*") }, QDir::Files);
            ASSERT_EQ(aside.size(), 1);
            // The suffix is a time stamp of eight digits, a T and six digits.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^Lexo\\.store\\.corrupt-\\d{8}T\\d{6}$"))
                            .match(aside.first())
                            .hasMatch())
                << aside.first().toStdString();
            // The warning names the file set aside, so whoever reads the log can find it.
            EXPECT_TRUE(lines.first().message.contains(aside.first()));
            QFile kept(QFileInfo(path).path() + u'/' + aside.first());
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            // Moved as it was, byte for byte, with no attempt at repair.
            EXPECT_EQ(kept.readAll(), damaged);

            // The new store starts empty and works.
            EXPECT_TRUE(await(launch.capture->cachedTurns()).isEmpty());
            // Written through two different stores, so the next launch can show that both kept
            // their data in the new file.
            await(launch.capture->replaceTurns({ test::sampleTurn(QStringLiteral("new"), 1) }));
            await(launch.archive->replaceArchivedIds({ QStringLiteral("kept") }));
        }

        // The next launch opens the new store quietly, with what this one wrote.
        log.clear();
        CacheStoresLaunch next(location);
        ASSERT_TRUE(next.allOpen());
        EXPECT_TRUE(log.entries(QStringLiteral("lexo.persistence")).isEmpty()) << log.allText().toStdString();
        const QList<CaptureTurnWire> turns = await(next.capture->cachedTurns());
        // Exactly one turn: t0 to t299 from the damaged file must not come back.
        ASSERT_EQ(turns.size(), 1);
        EXPECT_EQ(turns.first().clientId, QStringLiteral("new"));
        EXPECT_EQ(await(next.archive->cachedArchivedIds()), QStringList { QStringLiteral("kept") });
        // Still the one file from before, so the second launch set nothing else aside.
        EXPECT_EQ(
            QDir(QFileInfo(path).path()).entryList({ QStringLiteral("Lexo.store.corrupt-*") }, QDir::Files).size(), 1);
    }
}

// Another program's file at the store's place is not ours to move: every store stays off.
TEST_F(CacheStoresTest, AnotherProgramsDatabaseIsLeftAloneAndEveryStoreStaysOff)
{
    const StoreLocation broken = brokenLocation();
    const QString path = PersistenceContainer::storeURL(broken);
    test::LogCapture log;
    // One null store is enough for false here; the count of four lines below shows that each of
    // them stayed off.
    EXPECT_FALSE(CacheStoresLaunch(broken).allOpen());
    // Looks for the ending that the four messages share, whichever store wrote the line.
    EXPECT_EQ(
        log.count(QStringLiteral("unavailable · falling back to server-first"), QStringLiteral("lexo.persistence")), 4);
    // A readable database with foreign tables must not be taken for a damaged one, or it would be
    // moved away.
    EXPECT_EQ(log.count(QStringLiteral("Store file unreadable")), 0);
    // Only the notes table is listed, so no store added its own tables before giving up.
    EXPECT_EQ(test::SqliteProbe(path).rows(QStringLiteral("SELECT name FROM sqlite_master")),
        QStringList { QStringLiteral("notes") });
    EXPECT_TRUE(QDir(QFileInfo(path).path()).entryList({ QStringLiteral("*.corrupt-*") }).isEmpty());
}

} // namespace
} // namespace lexo
