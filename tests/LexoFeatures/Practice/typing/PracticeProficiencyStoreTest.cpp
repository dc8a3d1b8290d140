/*
 * Exercises the store that keeps recent typing speeds per item and saves them as JSON. A record
 * changes memory at once and schedules a save, which a fake clock lets through after a one second
 * pause and a writer thread puts on disk. Tests therefore record, move the clock or flush, and
 * then look at the file. Opening reads the file back, and one that doesn't decode is moved aside
 * so that the store starts empty.
 */
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"

#include "LexoFeatures/Practice/ProficiencyFileFixture.h"
#include "LexoPlatform/SerialExecutor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSemaphore>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace test;
using namespace std::chrono_literals;

const QDateTime kProficiencyDay(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);

class PracticeProficiencyStoreTest : public ProficiencyFileFixture<PracticeProficiencyStore> { };

// An item keeps its last five speeds, but only the best of the last three decides proficiency,
// which starts at 50 inclusive.
TEST_F(PracticeProficiencyStoreTest, KeepsTheLastFiveSpeedsAndJudgesTheLastThree)
{
    const auto store = open();
    const QString id = QStringLiteral("w1");
    // Zero and negative speeds are dropped before anything changes, so they neither create a
    // record nor start the save timer.
    store->record(id, 0, kProficiencyDay);
    store->record(id, -3, kProficiencyDay);
    EXPECT_TRUE(store->records().isEmpty());
    EXPECT_EQ(clock.sleeperCount(), 0) << "no save scheduled";

    for (const qint64 wpm : { 12, 80, 9, 20, 30 })
        store->record(id, wpm, kProficiencyDay);
    EXPECT_EQ(store->records().value(id).recent, (QList<qint64> { 12, 80, 9, 20, 30 }));
    EXPECT_EQ(store->bestRecentWPM(id), 30) << "80 is older than the last three";
    EXPECT_FALSE(store->isProficient(id));
    // The sixth speed pushes out 12, the oldest. The last three are now 20, 30 and 51, so the best
    // is 51 and the item passes.
    store->record(id, 51, kProficiencyDay);
    EXPECT_EQ(store->records().value(id).recent, (QList<qint64> { 80, 9, 20, 30, 51 }));
    EXPECT_TRUE(store->isProficient(id));

    // The rows pin the edges: 50 passes and 49 doesn't. In the third row 60 is still among the
    // five kept speeds but outside the last three, so the best is 40.
    const struct {
        QList<qint64> speeds;
        std::optional<qint64> best;
        bool proficient;
    } cases[] = {
        { { 50 }, 50, true },
        { { 49 }, 49, false },
        { { 60, 20, 30, 40 }, 40, false },
        { { 10, 20, 30, 40, 50, 60, 70 }, 70, true },
        { {}, std::nullopt, false },
    };
    int n = 0;
    for (const auto &c : cases) {
        // The store is shared by the rows, so each gets an id of its own to start without speeds.
        const QString item = QStringLiteral("case-%1").arg(++n);
        for (const qint64 wpm : c.speeds)
            store->record(item, wpm, kProficiencyDay);
        EXPECT_EQ(store->bestRecentWPM(item), c.best) << n;
        EXPECT_EQ(store->isProficient(item), c.proficient) << n;
    }
}

// Each record restarts the one second wait. The records at 0, 300 and 600 ms would be due at 1000,
// 1300 and 1600 ms, and only the last deadline writes, with all three items in one file.
TEST_F(PracticeProficiencyStoreTest, WritesOnceADebounceAfterTheLastRecord)
{
    const auto store = open();
    store->record(QStringLiteral("a"), 10, kProficiencyDay);
    clock.advanceTo(300ms);
    store->record(QStringLiteral("b"), 20, kProficiencyDay);
    clock.advanceTo(600ms);
    store->record(QStringLiteral("c"), 30, kProficiencyDay);
    clock.advanceTo(1599ms);
    EXPECT_FALSE(fileExists()) << "the first records' deadlines passed without a write";
    clock.advanceTo(1600ms);
    ASSERT_TRUE(fileExists());
    EXPECT_EQ(fileObject().value("items").toObject().keys(), (QStringList { "a", "b", "c" }));
}

TEST_F(PracticeProficiencyStoreTest, StoresDatesAsSecondsSince2001)
{
    // With a delay of 0 the save needs no step of the clock.
    const auto store = open(0);
    store->record(QStringLiteral("w1"), 42, QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 250), Qt::UTC));
    const QJsonObject file = fileObject();
    EXPECT_EQ(file.value("version").toInt(), 1);
    const QJsonObject record = file.value("items").toObject().value("w1").toObject();
    // From 2001-01-01 to 2024-01-01 there are 8400 days (23 × 365 + 5 leap days), times 86400 is
    // 725760000 seconds; the 250 ms stay as the fraction.
    EXPECT_EQ(record.value("updatedAt").toDouble(), 725760000.25);
    EXPECT_EQ(record.value("recent").toArray(), QJsonArray { 42 });

    const auto reopened = open();
    EXPECT_EQ(reopened->records(), store->records());
    // A file that the store wrote itself must read back without a complaint in the log.
    EXPECT_TRUE(log.entries(QStringLiteral("lexo.persistence")).isEmpty());
}

TEST_F(PracticeProficiencyStoreTest, ReadsAnyVersionWhoseItemsDecode)
{
    // Neither the unfamiliar version number nor the additional key makes the file unusable; what
    // counts is that the version is a number and the items decode.
    writeFile(R"({"version":7,"items":{"w1":{"recent":[55],"updatedAt":725760000.25}},"extra":true})");
    const auto store = open();
    EXPECT_TRUE(store->isProficient(QStringLiteral("w1")));
    EXPECT_EQ(store->records().value(QStringLiteral("w1")).updatedAt,
        QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 250), Qt::UTC));
}

TEST_F(PracticeProficiencyStoreTest, KeepsTheNewestTwoThousandItems)
{
    const auto store = open();
    store->record(QStringLiteral("oldest"), 10, kProficiencyDay);
    for (int i = 0; i < 2000; ++i)
        store->record(QStringLiteral("item-%1").arg(i), 10, kProficiencyDay.addSecs(i + 1));
    // The limit is applied when saving, not when recording, so memory holds 2001 items until the
    // clock reaches the save.
    EXPECT_EQ(store->records().size(), 2001);
    clock.advance(1s);
    EXPECT_EQ(store->records().size(), 2000);
    EXPECT_FALSE(store->records().contains(QStringLiteral("oldest")));
    const QJsonObject items = fileObject().value("items").toObject();
    EXPECT_EQ(items.size(), 2000);
    EXPECT_FALSE(items.contains("oldest"));
    // "item-0" has the second earliest date, so its presence shows that the cut took exactly one
    // item.
    EXPECT_TRUE(items.contains("item-0"));
}

TEST_F(PracticeProficiencyStoreTest, MovesAnUnusableFileAsideAndStartsEmpty)
{
    // The buffer may start uninitialized because the loop fills every byte, and the fixed seed
    // gives the same noise on each run.
    QByteArray noise(20 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : noise)
        byte = char(generator.bounded(256));
    // In order: text cut off in the middle, speeds that aren't a list, a missing date, a version
    // stored as text, and bytes that aren't JSON.
    const QByteArray cases[] = {
        R"({"version":1,"items":{"w1":{"recent":[55],"upda)",
        R"({"version":1,"items":{"w1":{"recent":"fast","updatedAt":1}}})",
        R"({"version":1,"items":{"w1":{"recent":[55]}}})",
        R"({"version":"1","items":{}})",
        noise,
    };
    for (const QByteArray &data : cases) {
        SCOPED_TRACE(data.left(60).toStdString());
        // The expected name of the moved file is the same in each round, so the files of the round
        // before have to go first.
        removeFilesBeside();
        log.clear();
        writeFile(data);
        const auto store = open();
        EXPECT_TRUE(store->records().isEmpty());
        const QString aside = path + QStringLiteral(".corrupt-20260101T000000");
        QFile moved(aside);
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print 20 MiB of noise.
        EXPECT_TRUE(moved.readAll() == data) << "moved aside unchanged";
        EXPECT_FALSE(fileExists());
        EXPECT_EQ(log.entries(QStringLiteral("lexo.persistence")).size(), 1);

        store->record(QStringLiteral("w2"), 30, kProficiencyDay);
        store->flush();
        EXPECT_TRUE(fileObject().value("items").toObject().contains("w2"));
        EXPECT_EQ(filesBeside().size(), 2) << "the moved file is left alone";
    }
}

TEST_F(PracticeProficiencyStoreTest, AStoreWithoutAFileStartsQuietlyAndMakesItsFolder)
{
    // The folder must be absent beforehand, or the later write would not show that saving creates
    // it.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));
    const auto store = open();
    EXPECT_TRUE(store->records().isEmpty());
    EXPECT_TRUE(log.entries().isEmpty());
    store->record(QStringLiteral("w1"), 30, kProficiencyDay);
    clock.advance(1s);
    EXPECT_TRUE(fileExists());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("practice-proficiency.json"));
    EXPECT_EQ(QFileInfo(path).dir().dirName(), QStringLiteral("Lexo"));
}

TEST_F(PracticeProficiencyStoreTest, AFailedWriteIsLoggedAndTriedAgainByTheNextSave)
{
    // A file where the folder should be.
    QFile blocker(QFileInfo(path).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto store = open();
    store->record(QStringLiteral("w1"), 30, kProficiencyDay);
    clock.advance(1s);
    // The write fails on the writer thread, so the log is read only after that thread has finished
    // its work.
    writesDone();
    EXPECT_EQ(log.count(QStringLiteral("not saved"), QStringLiteral("lexo.persistence")), 1);
    EXPECT_EQ(store->records().size(), 1) << "kept in memory";

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    // The next record triggers another save. It writes all the records in memory, so w1 reaches
    // the disk together with w2.
    store->record(QStringLiteral("w2"), 40, kProficiencyDay);
    clock.advance(1s);
    EXPECT_EQ(fileObject().value("items").toObject().keys(), (QStringList { "w1", "w2" }));
}

// A save reaches the disk on the writer thread: with the writer held up, the change returns at once and
// nothing is written until the writer runs again.
TEST_F(PracticeProficiencyStoreTest, ASaveIsWrittenOnTheWriterAndNeverHoldsTheCaller)
{
    // Starts with no permits, so the posted task blocks until release(). It is posted ahead of the
    // save, which then has to queue behind it.
    QSemaphore goOn;
    SerialExecutor writerHeldUp(writer);
    writerHeldUp.post([&goOn] { goOn.acquire(); });
    const auto store = open(0);
    store->record(QStringLiteral("w1"), 30, kProficiencyDay);
    // Not fatal on purpose of order: the test must go on to release(), or the task would stay
    // blocked on the semaphore.
    EXPECT_FALSE(QFileInfo::exists(path)) << "written on the caller's thread";

    goOn.release();
    EXPECT_TRUE(fileObject().value("items").toObject().contains("w1"));
}

TEST_F(PracticeProficiencyStoreTest, FlushWritesAPendingSaveAtOnce)
{
    const auto store = open();
    store->flush();
    EXPECT_FALSE(fileExists()) << "nothing pending, nothing written";
    store->record(QStringLiteral("w1"), 30, kProficiencyDay);
    clock.advance(200ms);
    store->flush();
    EXPECT_TRUE(fileObject().value("items").toObject().contains("w1"));
    QFile::remove(path);
    // The clock is now at 1200 ms, past the original deadline of 1000 ms. A timer left running by
    // the flush would have recreated the removed file.
    clock.advance(1s);
    EXPECT_FALSE(fileExists()) << "the flushed save is not written twice";
}

} // namespace
} // namespace lexo
