#include "LexoPersistence/LexoSchema.h"

#include "LexoPersistence/ModelContext.h"
#include "domain/errors/PersistenceError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <array>

namespace lexo::LexoSchema {

namespace {

struct Header {
    qint64 applicationID = 0;
    qint64 userVersion = 0;
    qint64 objectCount = 0;
};

QSqlQuery run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw PersistenceError::modelContainerInitFailed(describeSqlError(query.lastError()));
    return query;
}

qint64 readNumber(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = run(db, sql);
    return query.next() ? query.value(0).toLongLong() : 0;
}

Header readHeader(QSqlDatabase &db)
{
    return Header { readNumber(db, QStringLiteral("PRAGMA application_id")),
        readNumber(db, QStringLiteral("PRAGMA user_version")),
        readNumber(db, QStringLiteral("SELECT count(*) FROM sqlite_master")) };
}

// An empty file or one of ours; anything else is someone else's data and is left alone.
void requireOurs(const Header &header)
{
    if (header.applicationID != applicationID
        && (header.applicationID != 0 || header.userVersion != 0 || header.objectCount != 0))
        throw PersistenceError::modelContainerInitFailed(QStringLiteral("The file is not a Lexo store."));
    if (header.userVersion > userVersion)
        throw PersistenceError::modelContainerInitFailed(
            QStringLiteral("The store was written by a newer version (layout %1, this build reads %2).")
                .arg(header.userVersion)
                .arg(userVersion));
}

void createModelTables(QSqlDatabase &db)
{
    run(db,
        QStringLiteral("CREATE TABLE CachedLibraryWord ("
                       "serverUnitID TEXT NOT NULL PRIMARY KEY, groupServerID TEXT NOT NULL, "
                       "orderIndex INTEGER NOT NULL, payloadJSON TEXT NOT NULL, cachedAt INTEGER NOT NULL)"));
    run(db,
        QStringLiteral("CREATE TABLE CachedLibraryGroup ("
                       "serverID TEXT NOT NULL PRIMARY KEY, orderIndex INTEGER NOT NULL, "
                       "payloadJSON TEXT NOT NULL, cachedAt INTEGER NOT NULL)"));
    run(db,
        QStringLiteral("CREATE TABLE CachedCaptureTurn ("
                       "clientID TEXT NOT NULL PRIMARY KEY, createdAtMs INTEGER NOT NULL, "
                       "payloadJSON TEXT NOT NULL, cachedAt INTEGER NOT NULL)"));
    run(db,
        QStringLiteral("CREATE TABLE CachedWordDetail ("
                       "serverUnitID TEXT NOT NULL PRIMARY KEY, payloadJSON TEXT NOT NULL, "
                       "cachedAt INTEGER NOT NULL)"));
    run(db,
        QStringLiteral("CREATE TABLE CachedPracticeArchive ("
                       "key TEXT NOT NULL PRIMARY KEY, payloadJSON TEXT NOT NULL, cachedAt INTEGER NOT NULL)"));
    run(db, QStringLiteral("PRAGMA application_id = %1").arg(applicationID));
}

// Step n takes a file from user_version n to n + 1.
constexpr std::array<void (*)(QSqlDatabase &), userVersion> kMigrations = { &createModelTables };

} // namespace

const QStringList &models()
{
    static const QStringList names = { QStringLiteral("CachedLibraryWord"), QStringLiteral("CachedLibraryGroup"),
        QStringLiteral("CachedCaptureTurn"), QStringLiteral("CachedWordDetail"),
        QStringLiteral("CachedPracticeArchive") };
    return names;
}

QVersionNumber version()
{
    return QVersionNumber(1, 0, 0);
}

void migrate(QSqlDatabase &db)
{
    // Read-only first: a foreign file must not even be switched to WAL.
    requireOurs(readHeader(db));
    run(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    for (;;) {
        // Another connection may be migrating the same file: decide inside the write lock.
        run(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            const Header header = readHeader(db);
            requireOurs(header);
            if (header.userVersion >= userVersion) {
                // A group's words are read in their order, often only the first screenful: without
                // this index every read scans and sorts the words of all groups. Files of the same
                // layout written before it get it here; older builds read them as before.
                run(db,
                    QStringLiteral("CREATE INDEX IF NOT EXISTS CachedLibraryWordByGroup "
                                   "ON CachedLibraryWord (groupServerID, orderIndex)"));
                run(db, QStringLiteral("COMMIT"));
                return;
            }
            kMigrations.at(std::size_t(header.userVersion))(db);
            run(db, QStringLiteral("PRAGMA user_version = %1").arg(header.userVersion + 1));
            run(db, QStringLiteral("COMMIT"));
        } catch (...) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
}

void verify(QSqlDatabase &db)
{
    const Header header = readHeader(db);
    if (header.applicationID != applicationID || header.userVersion != userVersion)
        throw PersistenceError::modelContainerInitFailed(
            QStringLiteral("The store does not hold layout %1.").arg(userVersion));
}

} // namespace lexo::LexoSchema
