#include "LexoServices/cache/CacheStoreFixture.h"

#include "LexoServices/cache/LibraryCacheStore.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <cstdio>

namespace lexo {
namespace {

using test::await;

constexpr int kWords = 10'000;
constexpr auto kFolderVariable = "LEXO_CRASH_STORE_FOLDER";

// One of two full sets of a group's words; every word carries the set's mark.
QList<LibraryWordResponse> wordSet(QChar mark)
{
    QList<LibraryWordResponse> words;
    words.reserve(kWords);
    for (int i = 0; i < kWords; ++i)
        words.append(test::sampleWord(QStringLiteral("w%1").arg(i), QString(mark) + QString::number(i)));
    return words;
}

// The marks of the words read back, e.g. "A" when all 10,000 carry A.
QString marksOf(const QList<LibraryWordResponse> &words)
{
    QString marks;
    for (const LibraryWordResponse &word : words) {
        if (!marks.contains(word.content.at(0)))
            marks.append(word.content.at(0));
    }
    return marks;
}

// The pages that the write-ahead log holds for a transaction that has not committed: the frames of
// the current log generation (their salts match the header) after its last commit frame.
QByteArray uncommittedPages(const QString &walPath)
{
    QFile file(walPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wal = file.readAll();
    if (wal.size() < 32)
        return {};
    const qsizetype frameSize = 24 + qsizetype(qFromBigEndian<quint32>(wal.constData() + 8));
    const QByteArray salts = wal.mid(16, 8);
    qsizetype pending = 32;
    qsizetype frame = 32;
    for (; frame + frameSize <= wal.size() && wal.mid(frame + 8, 8) == salts; frame += frameSize) {
        if (qFromBigEndian<quint32>(wal.constData() + frame + 4) != 0)
            pending = frame + frameSize; // a commit frame
    }
    return wal.mid(pending, frame - pending);
}

// Run in a child process by the test below: replaces the group's words with set B, A, B, … for ever,
// saying "begin <n>" before and "done <n>" after each replace.
TEST(CacheCrashSafety, DISABLED_ReplaceForeverChild)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    auto store = LibraryCacheStore::makeIfAvailable({ folder, std::nullopt });
    ASSERT_TRUE(store);
    const QList<LibraryWordResponse> sets[] = { wordSet(u'A'), wordSet(u'B') };
    for (int n = 1;; ++n) {
        std::printf("begin %d\n", n);
        std::fflush(stdout);
        await(store->replaceWords(sets[n % 2], QStringLiteral("g")));
        std::printf("done %d\n", n);
        std::fflush(stdout);
    }
}

TEST(CacheCrashSafety, AKilledReplaceLeavesTheOldOrTheNewSetNeverAMix)
{
    test::TempFolder folder;
    const StoreLocation location { folder.path(), std::nullopt };
    {
        auto store = LibraryCacheStore::makeIfAvailable(location);
        ASSERT_TRUE(store);
        await(store->replaceWords(wordSet(u'A'), QStringLiteral("g")));
    }
    const QString walPath = PersistenceContainer::storeURL(location) + QStringLiteral("-wal");

    int killedAmongTheInserts = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFolderVariable), folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=CacheCrashSafety.DISABLED_ReplaceForeverChild"),
                QStringLiteral("--gtest_also_run_disabled_tests") });
        ASSERT_TRUE(child.waitForStarted());

        // Kill in the first or the second replace of the child.
        const QByteArray target = QByteArray("begin ") + QByteArray::number(1 + round % 2);
        QByteArray lastLine;
        while (lastLine != target) {
            if (!child.canReadLine()) {
                ASSERT_TRUE(child.waitForReadyRead(20'000)) << child.readAllStandardError().toStdString();
            }
            while (child.canReadLine() && lastLine != target)
                lastLine = child.readLine().trimmed();
        }
        // Then wait until that replace has deleted the old words and written some of the new ones,
        // uncommitted, to the log.
        const QByteArray newWords = QByteArray("\"content\":\"") + (round % 2 == 0 ? "B" : "A");
        QElapsedTimer waited;
        waited.start();
        while (!uncommittedPages(walPath).contains(newWords) && waited.elapsed() < 20'000)
            QThread::usleep(500);
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        if (uncommittedPages(walPath).contains(newWords))
            ++killedAmongTheInserts;

        auto store = LibraryCacheStore::makeIfAvailable(location);
        ASSERT_TRUE(store);
        const QList<LibraryWordResponse> words = await(store->cachedWords(QStringLiteral("g")));
        EXPECT_EQ(words.size(), kWords);
        const QString marks = marksOf(words);
        EXPECT_TRUE(marks == u"A" || marks == u"B") << marks.toStdString();
    }
    // The point of the test: the kills hit replaces half-way through.
    EXPECT_GT(killedAmongTheInserts, 0);
}

} // namespace
} // namespace lexo
