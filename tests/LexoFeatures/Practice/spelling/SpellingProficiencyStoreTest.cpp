/*
 * Exercises a store that keeps, for an item id, the local calendar days on which it was answered
 * cleanly, and saves them as JSON. A test opens a store on the fixture's path, feeds it UTC times
 * and moves a hand-driven clock, so a debounced save happens only when the test lets it. Results
 * are checked through the records in memory, the JSON on disk, the change signal and the log. The
 * path is shared, so a store opened later reads what an earlier one, or the test itself, left
 * there.
 */
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"

#include "LexoFeatures/Practice/ProficiencyFileFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ctime>

namespace lexo {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Shanghai has no daylight saving: local midnight is 16:00 UTC all year.
const QDateTime kSpellingNoonUTC(QDate(2026, 3, 10), QTime(4, 0), Qt::UTC);

// Sets the process time zone for one test.
class SpellingTimeZone {
public:
    // The flag is needed beside the saved text because qgetenv returns an empty array both for an
    // unset variable and for one set to nothing. Both are read before TZ is overwritten.
    explicit SpellingTimeZone(const char *zone)
        : m_previous(qgetenv("TZ"))
        , m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it last parsed, so a changed TZ must be followed by tzset.
        tzset();
    }
    ~SpellingTimeZone()
    {
        // A variable that was absent is removed again, since an empty TZ does not mean the same as
        // none.
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_hadZone;
};

class SpellingProficiencyStoreTest : public ProficiencyFileFixture<SpellingProficiencyStore> {
protected:
    // Built after the fixture base and destroyed before it. Stores are locals of the test bodies,
    // so they live wholly within the Shanghai zone.
    SpellingTimeZone zone { "Asia/Shanghai" };
};

TEST_F(SpellingProficiencyStoreTest, CountsOneCleanDayPerLocalCalendarDay)
{
    const auto store = open();
    QSignalSpy changes(store.get(), &SpellingProficiencyStore::recordsChanged);
    const QString id = QStringLiteral("w1");
    EXPECT_EQ(store->cleanDayCount(id), 0);
    EXPECT_FALSE(store->isProficient(id));

    store->recordClean(id, QDateTime(QDate(2026, 3, 10), QTime(15, 59), Qt::UTC)); // 23:59 local
    // Lets the first save run, so a sleeper counted below could only come from the next call.
    clock.advance(1s);
    ASSERT_TRUE(fileExists());
    store->recordClean(id, QDateTime(QDate(2026, 3, 10), QTime(1, 0), Qt::UTC)); // 09:00 the same day
    EXPECT_EQ(clock.sleeperCount(), 0) << "an unchanged record schedules no save";
    EXPECT_EQ(changes.count(), 1);
    // The UTC date is still the 10th here. Counting by UTC would merge this with the earlier
    // answers and leave one day instead of two.
    store->recordClean(id, QDateTime(QDate(2026, 3, 10), QTime(16, 1), Qt::UTC)); // 00:01 the next day
    EXPECT_EQ(store->records().value(id).cleanDays, (QStringList { "2026-03-10", "2026-03-11" }));
    EXPECT_EQ(store->records().value(id).updatedAt, QDateTime(QDate(2026, 3, 10), QTime(16, 1), Qt::UTC));
    EXPECT_FALSE(store->isProficient(id)) << "two days";
    // This is the 15th, four days after the last one: the three days need not be consecutive.
    store->recordClean(id, kSpellingNoonUTC.addDays(5));
    EXPECT_TRUE(store->isProficient(id)) << "three days";
    // Four calls, three signals: the second answer on the same local day changed nothing.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(SpellingProficiencyStoreTest, KeepsTheNewestEightDays)
{
    const auto store = open();
    const QString id = QStringLiteral("w1");
    // Nine answers run from March 10 to March 18. Keeping eight drops the 10th, so the list starts
    // at the 11th.
    for (int day = 0; day < 9; ++day)
        store->recordClean(id, kSpellingNoonUTC.addDays(day));
    const QStringList days = store->records().value(id).cleanDays;
    EXPECT_EQ(days.size(), 8);
    EXPECT_EQ(days.first(), QStringLiteral("2026-03-11"));
    EXPECT_EQ(days.last(), QStringLiteral("2026-03-18"));
    EXPECT_TRUE(store->isProficient(id));

    // A file's longer list is trimmed by the next new day.
    store->flush();
    // QJsonObject::value returns copies, so the edited record has to be put back into the items,
    // and the items into the file object, before writing.
    QJsonObject file = fileObject();
    QJsonObject items = file.value("items").toObject();
    QJsonObject record = items.value(id).toObject();
    QJsonArray long_;
    for (int i = 1; i <= 10; ++i)
        long_.append(QStringLiteral("2025-01-%1").arg(i, 2, 10, QLatin1Char('0')));
    record.insert("cleanDays", long_);
    items.insert(id, record);
    file.insert("items", items);
    writeFile(QJsonDocument(file).toJson());
    // The first store is still alive, but its flush left no save pending that could overwrite the
    // edited file.
    const auto reopened = open();
    EXPECT_EQ(reopened->cleanDayCount(id), 10) << "read as stored";
    // Ten stored days plus April 9 make eleven. Keeping eight drops January 1 to 3, which leaves
    // January 4 first.
    reopened->recordClean(id, kSpellingNoonUTC.addDays(30));
    EXPECT_EQ(reopened->records().value(id).cleanDays.first(), QStringLiteral("2025-01-04"));
    EXPECT_EQ(reopened->cleanDayCount(id), 8);
}

TEST_F(SpellingProficiencyStoreTest, WritesOnceADebounceAfterTheLastChange)
{
    const auto store = open();
    store->recordClean(QStringLiteral("a"), kSpellingNoonUTC);
    // Each change restarts the one-second delay. The last comes at 600 ms, so the save is due at
    // 1600 ms and 1599 ms is still too early; a delay counted from the first change would have
    // written at 1000 ms.
    clock.advanceTo(300ms);
    store->recordClean(QStringLiteral("b"), kSpellingNoonUTC);
    clock.advanceTo(600ms);
    store->recordClean(QStringLiteral("c"), kSpellingNoonUTC);
    clock.advanceTo(1599ms);
    EXPECT_FALSE(fileExists());
    clock.advanceTo(1600ms);
    ASSERT_TRUE(fileExists());
    EXPECT_EQ(fileObject().value("items").toObject().keys(), (QStringList { "a", "b", "c" }));

    // A delay of 0 needs no clock movement. The separate file name keeps this check apart from the
    // file written above.
    const auto atOnce = std::make_unique<SpellingProficiencyStore>(folder.filePath("now.json"), 0, clock, writer);
    atOnce->recordClean(QStringLiteral("a"), kSpellingNoonUTC);
    writesDone();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("now.json"))) << "written at once, with no time passed";
}

TEST_F(SpellingProficiencyStoreTest, StoresCompactJsonWithDatesAsSecondsSince2001)
{
    const auto store = open(0);
    // January 1, 2024 is 8400 days after January 1, 2001, and 8400 × 86400 = 725760000; the 250 ms
    // become the .25 expected below. In Shanghai it is 08:00 on the same date.
    store->recordClean(QStringLiteral("w1"), QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 250), Qt::UTC));
    writesDone();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // None of the keys or values contain whitespace, so a space or line break could only come from
    // indented output.
    EXPECT_FALSE(bytes.contains(' ') || bytes.contains('\n'));
    const QJsonObject expected { { "version", 1 },
        { "items",
            QJsonObject { { "w1",
                QJsonObject { { "cleanDays", QJsonArray { "2024-01-01" } }, { "updatedAt", 725760000.25 } } } } } };
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object(), expected);
    // Equality covers updatedAt too, so the fraction of a second must survive being written and
    // read.
    EXPECT_EQ(open()->records(), store->records());
}

TEST_F(SpellingProficiencyStoreTest, ReadsAnyVersionAndWritesVersionOne)
{
    // Neither the unfamiliar version nor the extra key "x" makes the file unusable; the empty log
    // at the end confirms it.
    writeFile(
        R"({"version":7,"items":{"w1":{"cleanDays":["2026-01-01","2026-01-02","2026-01-03"],"updatedAt":1}},"x":0})");
    const auto store = open(0);
    EXPECT_TRUE(store->isProficient(QStringLiteral("w1")));
    store->recordClean(QStringLiteral("w2"), kSpellingNoonUTC);
    EXPECT_EQ(fileObject().value("version").toInt(), 1);
    EXPECT_TRUE(log.entries(QStringLiteral("lexo.persistence")).isEmpty());
}

TEST_F(SpellingProficiencyStoreTest, KeepsTheNewestTwoThousandItems)
{
    const auto store = open();
    store->recordClean(QStringLiteral("oldest"), kSpellingNoonUTC);
    // Each item is one second newer than the one before and "oldest" is older than them all, so it
    // is the one to go when 2001 items are cut to 2000.
    for (int i = 0; i < 2000; ++i)
        store->recordClean(QStringLiteral("item-%1").arg(i), kSpellingNoonUTC.addSecs(i + 1));
    // The limit is applied by the save, not by recordClean: 2001 items stay in memory until the
    // delay has passed, then memory and file both hold 2000.
    EXPECT_EQ(store->records().size(), 2001);
    clock.advance(1s);
    EXPECT_EQ(store->records().size(), 2000);
    EXPECT_EQ(store->cleanDayCount(QStringLiteral("oldest")), 0);
    const QJsonObject items = fileObject().value("items").toObject();
    EXPECT_EQ(items.size(), 2000);
    EXPECT_FALSE(items.contains("oldest"));
}

TEST_F(SpellingProficiencyStoreTest, MovesAnUnusableFileAsideAndStartsEmpty)
{
    // One bad part rejects the whole file. In the first case w2 is complete and only w1 lacks
    // updatedAt, yet no record is kept. The others have a string for the day list, an array for
    // the items, no version, an array at the top, and no content.
    const QByteArray cases[] = {
        R"({"version":1,"items":{"w1":{"cleanDays":["2026-01-01"]},"w2":{"cleanDays":[],"updatedAt":1}}})",
        R"({"version":1,"items":{"w1":{"cleanDays":"2026-01-01","updatedAt":1}}})",
        R"({"version":1,"items":[]})",
        R"({"items":{}})",
        "[]",
        "",
    };
    for (const QByteArray &data : cases) {
        SCOPED_TRACE(data.toStdString());
        // The moved file's name is the same in each case, and both files and log entries are
        // counted, so leftovers from the previous case would spoil the checks.
        removeFilesBeside();
        log.clear();
        writeFile(data);
        const auto store = open();
        EXPECT_TRUE(store->records().isEmpty());
        QFile moved(path + QStringLiteral(".corrupt-20260101T000000"));
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(moved.readAll() == data) << "moved aside unchanged";
        EXPECT_EQ(log.entries(QStringLiteral("lexo.persistence")).size(), 1);

        store->recordClean(QStringLiteral("w3"), kSpellingNoonUTC);
        store->flush();
        EXPECT_TRUE(fileObject().value("items").toObject().contains("w3"));
        EXPECT_EQ(filesBeside().size(), 2) << "the moved file is left alone";
    }
}

TEST_F(SpellingProficiencyStoreTest, FlushWritesAPendingSaveOnceAndAFailedWriteIsTriedAgain)
{
    const auto store = open();
    store->flush();
    EXPECT_FALSE(fileExists()) << "nothing pending, nothing written";
    store->recordClean(QStringLiteral("w1"), kSpellingNoonUTC);
    clock.advance(200ms);
    store->flush();
    EXPECT_TRUE(fileObject().value("items").toObject().contains("w1"));
    // With the file gone, a second write of the same change would show up as a new file once the
    // original delay runs out.
    ASSERT_TRUE(QFile::remove(path));
    clock.advance(1s);
    EXPECT_FALSE(fileExists()) << "the flushed save is not written twice";

    // Puts a plain file where the store's folder was, so the save cannot succeed. rmdir only
    // removes an empty folder, which is why the JSON file had to go first.
    ASSERT_TRUE(QDir().rmdir(QFileInfo(path).absolutePath()));
    QFile blocker(QFileInfo(path).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    store->recordClean(QStringLiteral("w2"), kSpellingNoonUTC);
    clock.advance(1s);
    writesDone();
    EXPECT_EQ(log.count(QStringLiteral("not saved"), QStringLiteral("lexo.persistence")), 1);
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    // The failed save is made good by the next change. It writes the whole record set, so w2
    // arrives together with w3, and as the test does not recreate the folder, saving has to.
    store->recordClean(QStringLiteral("w3"), kSpellingNoonUTC);
    clock.advance(1s);
    EXPECT_EQ(fileObject().value("items").toObject().keys(), (QStringList { "w1", "w2", "w3" }));
}

} // namespace
} // namespace lexo
