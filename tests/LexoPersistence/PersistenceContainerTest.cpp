/*
 * Checks how the SQLite store on disk is found, created, refused and judged damaged. Each test
 * that touches files builds a location from a temporary folder; storeURL turns it into a path and
 * creates the folders on the way, and makeDiskContainer opens the file there and lays out the
 * tables. Tests that plant a file of their own therefore ask for the path first, then write, then
 * open. Contents are checked from outside, through a separate SQLite connection or the raw bytes,
 * so the container's own view is not relied on.
 */
#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPersistence/LexoSchema.h"
#include "domain/errors/PersistenceError.h"
#include "support/SqliteProbe.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

#include <functional>

#include <system_error>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::TempFolder;

// Opens a connection for this one statement and drops it again. Each row comes back as one string,
// its columns joined by "|", which is the form the expected lists use.
QStringList query(const QString &path, const QString &sql)
{
    return test::SqliteProbe(path).rows(sql);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Not a fatal assertion, since those need a function that returns nothing; a file that cannot
    // be opened fails the test and reads as empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Opens the container expecting it to throw and hands back the error. If it opens after all, the
// test is marked as failed and a stand-alone unknown error lets the caller run on. An exception of
// another type is not caught.
PersistenceError containerError(const StoreLocation &location)
{
    try {
        (void)PersistenceContainer::makeDiskContainer(location);
    } catch (const PersistenceError &error) {
        return error;
    }
    ADD_FAILURE() << "the container opened";
    return PersistenceError::unknown({});
}

TEST(PersistenceContainer, StoreLiesInTheIdentifierFolderUnderV4AndIsStable)
{
    TempFolder folder;
    const QString fallback = PersistenceContainer::storeURL({ folder.path(), std::nullopt });
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/com.fernwick.lexo.mac/v4/Lexo.store")));
    EXPECT_TRUE(fallback.startsWith(folder.path()));
    // Asking for the path has already created the version folder; the tests that plant a file
    // there count on it.
    EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("com.fernwick.lexo.mac/v4"))).exists());
    EXPECT_EQ(PersistenceContainer::storeURL({ folder.path(), std::nullopt }), fallback);

    // A given identifier replaces only the folder name; the version folder and the file name stay
    // the same.
    EXPECT_EQ(PersistenceContainer::storeURL({ folder.path(), QStringLiteral("com.example.lexo") }),
        folder.filePath(QStringLiteral("com.example.lexo/v4/Lexo.store")));
}

// Compares with the variable as the test process sees it, so the test relies on an environment
// that sets it.
TEST(PersistenceContainer, StandardLocationIsTheUsersDataFolder)
{
    const StoreLocation location = StoreLocation::standard();
    EXPECT_EQ(location.dataFolder, QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")));
    EXPECT_FALSE(location.applicationIdentifier.has_value());
}

TEST(PersistenceContainer, NoDataFolderFailsWithoutCreatingAnything)
{
    // An empty data folder has to be refused up front, or the rest of the path would be taken from
    // the root or the current folder.
    const PersistenceError error = containerError({ QString(), std::nullopt });
    EXPECT_EQ(error.kind(), PersistenceError::Kind::modelContainerInitFailed);
    EXPECT_EQ(error.detail(), QStringLiteral("Application Support directory unavailable"));
    EXPECT_EQ(error.code(), QStringLiteral("persistence.container_init"));
}

TEST(PersistenceContainer, PlainFileAtTheVersionFolderFailsAsContainerInitWithTheFileSystemReason)
{
    TempFolder folder;
    // Creates the parent only, so that the version folder's own name is free for the plain file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("com.fernwick.lexo.mac")));
    QFile blocker(folder.filePath(QStringLiteral("com.fernwick.lexo.mac/v4")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const PersistenceError error = containerError({ folder.path(), std::nullopt });
    EXPECT_EQ(error.kind(), PersistenceError::Kind::modelContainerInitFailed);
    // The system's text is built from the error code, which keeps the test independent of how the
    // platform words it.
    EXPECT_EQ(error.detail(),
        QStringLiteral("cannot create the store folder: ")
            + QString::fromStdString(std::make_error_code(std::errc::not_a_directory).message()));
    // The file in the way must survive; the container may not clear it to make room for its
    // folder.
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
}

TEST(PersistenceContainer, NewStoreHasTheFiveModelTablesInWalMode)
{
    TempFolder folder;
    const ModelContainer container = PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt });
    const QString path = container.storePath();

    EXPECT_EQ(query(path, QStringLiteral("PRAGMA user_version")), QStringList { QStringLiteral("1") });
    EXPECT_EQ(query(path, QStringLiteral("PRAGMA application_id")),
        QStringList { QString::number(LexoSchema::applicationID) });
    // SQLite records WAL mode in the database file, so a connection other than the container's
    // sees it as well.
    EXPECT_EQ(query(path, QStringLiteral("PRAGMA journal_mode")), QStringList { QStringLiteral("wal") });

    // Both orders matter: the columns are compared in table order with the first as the key, and
    // the table names must match the order of LexoSchema::models().
    const QList<std::pair<QString, QStringList>> columns = {
        { QStringLiteral("CachedLibraryWord"),
            { QStringLiteral("serverUnitID"), QStringLiteral("groupServerID"), QStringLiteral("orderIndex"),
                QStringLiteral("payloadJSON"), QStringLiteral("cachedAt") } },
        { QStringLiteral("CachedLibraryGroup"),
            { QStringLiteral("serverID"), QStringLiteral("orderIndex"), QStringLiteral("payloadJSON"),
                QStringLiteral("cachedAt") } },
        { QStringLiteral("CachedCaptureTurn"),
            { QStringLiteral("clientID"), QStringLiteral("createdAtMs"), QStringLiteral("payloadJSON"),
                QStringLiteral("cachedAt") } },
        { QStringLiteral("CachedWordDetail"),
            { QStringLiteral("serverUnitID"), QStringLiteral("payloadJSON"), QStringLiteral("cachedAt") } },
        { QStringLiteral("CachedPracticeArchive"),
            { QStringLiteral("key"), QStringLiteral("payloadJSON"), QStringLiteral("cachedAt") } },
    };
    QStringList tables;
    for (const auto &[table, expected] : columns) {
        tables.append(table);
        // name|pk for each column: only the first one is the key.
        QStringList expectedInfo;
        // CachedWordDetail, for example, gives "serverUnitID|1", "payloadJSON|0" and "cachedAt|0".
        for (const QString &column : expected)
            expectedInfo.append(column + (column == expected.first() ? QStringLiteral("|1") : QStringLiteral("|0")));
        EXPECT_EQ(query(path, QStringLiteral("SELECT name, pk FROM pragma_table_info('%1')").arg(table)), expectedInfo)
            << table.toStdString();
    }
    EXPECT_EQ(LexoSchema::models(), tables);
    EXPECT_EQ(LexoSchema::version(), QVersionNumber(1, 0, 0));
}

// A group's first screenful is read through an index, without a sort, in a new store and in one
// written before the index existed.
TEST(PersistenceContainer, AGroupsWordsAreReadInOrderThroughAnIndex)
{
    for (const bool writtenBefore : { false, true }) {
        SCOPED_TRACE(writtenBefore);
        TempFolder folder;
        QString path = PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }).storePath();
        if (writtenBefore) {
            // Dropping the index turns a new store into one from before it existed; opening it
            // again has to bring the index back.
            test::SqliteProbe(path).exec(QStringLiteral("DROP INDEX CachedLibraryWordByGroup"));
            path = PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt }).storePath();
        }
        // The plan tells how SQLite would run the query. An index on the group and then the order
        // finds the rows already sorted, while a separate sort would appear as a TEMP B-TREE step.
        const QStringList plan = query(path,
            QStringLiteral("EXPLAIN QUERY PLAN SELECT payloadJSON FROM CachedLibraryWord "
                           "WHERE groupServerID = 'g' ORDER BY orderIndex ASC LIMIT 50"));
        const QString steps = plan.join(u'\n');
        EXPECT_TRUE(steps.contains(u"USING INDEX CachedLibraryWordByGroup")) << steps.toStdString();
        EXPECT_FALSE(steps.contains(u"TEMP B-TREE")) << steps.toStdString();
        // The index is restored without raising the layout version, so a store that lacked it is
        // still version 1.
        EXPECT_EQ(query(path, QStringLiteral("PRAGMA user_version")), QStringList { QStringLiteral("1") });
    }
}

TEST(PersistenceContainer, SeveralContainersOpenTheSameFile)
{
    TempFolder folder;
    const ModelContainer first = PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt });
    // Opened while the first container is still alive, so neither may hold the file for itself
    // alone.
    const ModelContainer second = PersistenceContainer::makeDiskContainer({ folder.path(), std::nullopt });
    EXPECT_EQ(first.storePath(), second.storePath());
    EXPECT_EQ(query(first.storePath(), QStringLiteral("PRAGMA user_version")), QStringList { QStringLiteral("1") });
}

// Files the container must refuse, and leave exactly as they were.
struct RefusedFile {
    const char *name;
    // Called with a path whose folder already exists; it only has to write the file.
    std::function<void(const QString &path)> make;
};

// SQLite creates the file if there is none. The probe is gone when this returns, so the caller
// reads the bytes of a closed database.
void makeSqlite(const QString &path, const QStringList &statements)
{
    test::SqliteProbe maker(path);
    for (const QString &sql : statements)
        maker.exec(sql);
}

TEST(PersistenceContainer, UnreadableOrForeignFilesFailAndAreNeverTouched)
{
    // The first is no database at all. The others open well in SQLite but are not ours to change:
    // one has a foreign table, one a foreign application id, and one our id with version 2, above
    // the 1 that is written here.
    const QList<RefusedFile> cases = {
        { "garbage bytes",
            [](const QString &path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(8192, 'x'));
            } },
        { "another program's database",
            [](const QString &path) {
                makeSqlite(path,
                    { QStringLiteral("CREATE TABLE notes (body TEXT)"),
                        QStringLiteral("INSERT INTO notes (body) VALUES ('keep me')") });
            } },
        { "another application id",
            [](const QString &path) { makeSqlite(path, { QStringLiteral("PRAGMA application_id = 42") }); } },
        { "a newer layout of ours",
            [](const QString &path) {
                makeSqlite(path,
                    { QStringLiteral("PRAGMA application_id = %1").arg(LexoSchema::applicationID),
                        QStringLiteral("PRAGMA user_version = 2") });
            } },
    };
    for (const RefusedFile &refused : cases) {
        SCOPED_TRACE(refused.name);
        TempFolder folder;
        const QString path = PersistenceContainer::storeURL({ folder.path(), std::nullopt });
        refused.make(path);
        // The whole file is kept for comparison, so even a changed header field would show.
        const QByteArray before = readAll(path);

        const PersistenceError error = containerError({ folder.path(), std::nullopt });
        EXPECT_EQ(error.kind(), PersistenceError::Kind::modelContainerInitFailed);
        EXPECT_FALSE(error.detail().isEmpty());
        EXPECT_EQ(readAll(path), before);
        // A -wal file would mean that the container had begun to switch the journal mode before it
        // refused the file.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
}

// What may be started anew: only a file SQLite itself finds damaged, never one it reads fine but
// that is not ours to change; asking reads only.
TEST(PersistenceContainer, OnlyAFileSqliteFindsDamagedIsDamaged)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;
        bool damaged;
    };
    // A store of ours with a few hundred turns, all in the one file.
    const auto filled = [](const QString &path) {
        {
            // The inner block ends the life of this handle before removeDatabase runs; Qt
            // complains about a connection that is still in use when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("filling"));
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            LexoSchema::migrate(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("filling"));
        // The recursion counts from 1 to 400, and each row carries a payload of 300 characters,
        // about 120,000 bytes in all. The checkpoint then moves everything from the write-ahead
        // log into the main file; otherwise cutting that file might not cut any rows.
        makeSqlite(path,
            { QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                             "INSERT INTO CachedCaptureTurn SELECT 'id' || i, i, printf('%.300c', 'x'), 0 FROM n"),
                QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)") });
    };
    // The last two cases mark the line: opening refuses them, yet they are not damaged, so they
    // must not be replaced. A store that does not exist is not damaged either.
    const QList<Case> cases = {
        { "no file", [](const QString &) {}, false },
        { "a healthy store", filled, false },
        { "garbage bytes",
            [](const QString &path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(8192, 'x'));
            },
            true },
        { "a store cut in half",
            [&](const QString &path) {
                filled(path);
                QFile file(path);
                // The header still promises the full number of pages while half of them are gone,
                // which SQLite can notice.
                ASSERT_TRUE(file.resize(file.size() / 2));
            },
            true },
        { "another program's database",
            [](const QString &path) { makeSqlite(path, { QStringLiteral("CREATE TABLE notes (body TEXT)") }); },
            false },
        { "a newer layout of ours",
            [](const QString &path) {
                makeSqlite(path,
                    { QStringLiteral("PRAGMA application_id = %1").arg(LexoSchema::applicationID),
                        QStringLiteral("PRAGMA user_version = 2") });
            },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const StoreLocation location { folder.path(), std::nullopt };
        const QString path = PersistenceContainer::storeURL(location);
        c.make(path);
        // No file is treated as no bytes, so the comparison at the end covers that case too.
        const QByteArray before = QFile::exists(path) ? readAll(path) : QByteArray();
        QString reason;
        EXPECT_EQ(PersistenceContainer::isDamaged(location, &reason), c.damaged);
        // The reason is filled exactly when the answer is damaged, and stays empty otherwise.
        EXPECT_EQ(reason.isEmpty(), !c.damaged) << reason.toStdString();
        EXPECT_EQ(QFile::exists(path) ? readAll(path) : QByteArray(), before);
    }
}

TEST(PersistenceContainer, AFailedOpenLeavesTheNextOneFree)
{
    TempFolder broken;
    // Asked for first because this creates the folder the file is written into.
    const QString path = PersistenceContainer::storeURL({ broken.path(), std::nullopt });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database, not at all");
    file.close();
    (void)containerError({ broken.path(), std::nullopt });

    // A different folder, so a failure here could only come from something the first attempt left
    // behind in the process, not from the bad file.
    TempFolder fine;
    EXPECT_NO_THROW((void)PersistenceContainer::makeDiskContainer({ fine.path(), std::nullopt }));
}

} // namespace
} // namespace lexo
