/*
 * Runs SQL on one connection to the store and turns SQLite failures into PersistenceError. Two
 * statement caches share that connection: run keeps Qt queries for general SQL, while writeRow
 * drives the SQLite handle directly for the row inserts. Because the handle is the same, rows
 * written by writeRow belong to a transaction begun through execute. An open failure is remembered
 * instead of thrown by the constructor, and each later statement reports it.
 */
#include "LexoPersistence/ModelContext.h"

#include "LexoPersistence/CachedCaptureTurn.h"
#include "LexoPersistence/CachedLibraryGroup.h"
#include "LexoPersistence/CachedLibraryWord.h"
#include "LexoPersistence/CachedPracticeArchive.h"
#include "LexoPersistence/CachedWordDetail.h"
#include "LexoPersistence/LexoSchema.h"
#include "LexoPersistence/ModelContainer.h"
#include "domain/errors/PersistenceError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVarLengthArray>

#include <sqlite3.h>

namespace lexo {

namespace {

// The flag only chooses the error kind, so a failed open shows up as a read or a write failure
// depending on what the caller was doing.
[[noreturn]] void fail(bool reading, const QString &detail)
{
    if (reading)
        throw PersistenceError::readFailed(detail);
    throw PersistenceError::writeFailed(detail);
}

} // namespace

// Prefers SQLite's own message; the general text is used when the database gave none.
QString describeSqlError(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

bool isDamagedStoreError(const QSqlError &error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber);
    // The primary result code is the low byte of an extended one.
    constexpr int sqliteCorrupt = 11;
    constexpr int sqliteNotADatabase = 26;
    // Example: extended code 267 is 0x10B, its low byte is 11, so it counts as damage. Code 5 does
    // not, nor does an empty or non-numeric code.
    return isNumber && ((code & 0xff) == sqliteCorrupt || (code & 0xff) == sqliteNotADatabase);
}

ModelContext::ModelContext(const ModelContainer &container, const QString &label)
    : m_connectionName(ModelContainer::uniqueConnectionName(label))
{
    m_db = container.openConnection(m_connectionName);
    if (!m_db.isOpen()) {
        m_openFailure = describeSqlError(m_db.lastError());
        return;
    }
    // A store with another layout is refused here, before any statement can run on it.
    try {
        LexoSchema::verify(m_db);
    } catch (const PersistenceError &error) {
        m_openFailure = error.detail();
        return;
    }
    // WAL keeps a committed transaction across a crash of the process with NORMAL; only a power loss
    // can drop the last ones, which a cache can afford.
    QSqlQuery(m_db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // The type name is checked before the cast, since the variant holds a driver-specific pointer
    // that may be read as sqlite3* only if it is one.
    const QVariant handle = m_db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    else
        m_openFailure = QStringLiteral("The store's driver gives no SQLite handle.");
}

ModelContext::~ModelContext()
{
    // Qt's driver closes the handle only once no statement is left on it.
    for (sqlite3_stmt *statement : std::as_const(m_rowStatements))
        sqlite3_finalize(statement);
    // The order matters: the cached queries and then m_db are dropped first, because
    // removeDatabase expects no query or database object to use the connection any more.
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlQuery &ModelContext::run(const QString &sql, const QVariantMap &binds, bool reading)
{
    if (m_openFailure)
        fail(reading, *m_openFailure);
    // Each SQL text is prepared once and reused. A text that fails to prepare is not stored, so
    // the next call tries again.
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery query(m_db);
        // Rows are read once from first to last, so Qt need not buffer them.
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            fail(reading, describeSqlError(query.lastError()));
        it = m_statements.insert(sql, query);
    }
    QSqlQuery &query = *it;
    for (auto bind = binds.cbegin(); bind != binds.cend(); ++bind)
        query.bindValue(bind.key(), bind.value());
    if (!query.exec()) {
        // The message is copied before finish, which clears the query's error.
        const QString detail = describeSqlError(query.lastError());
        query.finish();
        fail(reading, detail);
    }
    // The query is still active and belongs to the cache: the caller reads it and calls finish
    // before the same SQL runs again.
    return query;
}

QStringList ModelContext::fetchTexts(const QString &sql, const QVariantMap &binds)
{
    QSqlQuery &query = run(sql, binds, true);
    QStringList texts;
    // next returns false both at the end and on an error, so lastError decides afterwards. On an
    // error the rows read so far are discarded with the throw.
    while (query.next())
        texts.append(query.value(0).toString());
    const bool failed = query.lastError().isValid();
    const QString detail = describeSqlError(query.lastError());
    query.finish();
    if (failed)
        fail(true, detail);
    return texts;
}

void ModelContext::execute(const QString &sql, const QVariantMap &binds)
{
    run(sql, binds, false).finish();
}

void ModelContext::writeRow(const char *sql, std::initializer_list<RowValue> values)
{
    if (m_openFailure)
        fail(false, *m_openFailure);
    // A reference into the cache, so the prepare call below stores its statement there directly.
    // On failure the entry is removed and a later call prepares anew.
    sqlite3_stmt *&statement = m_rowStatements[sql];
    if (!statement
        && sqlite3_prepare_v3(m_handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(m_handle));
        m_rowStatements.remove(sql);
        fail(false, detail);
    }
    // The texts' UTF-8 lives until the step is done.
    QVarLengthArray<QByteArray, 5> texts;
    int index = 0;
    for (const RowValue &value : values) {
        // SQLite counts parameters from 1, so the first value goes to ?1; the list must follow the
        // order of the placeholders.
        ++index;
        if (const qint64 *number = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(statement, index, *number);
        } else if (const QString &text = std::get<QString>(value); text.isNull()) {
            // A null QString is bound as NULL, which the NOT NULL columns reject, so the write
            // throws. An empty but non-null string is stored as empty text.
            sqlite3_bind_null(statement, index);
        } else {
            texts.append(text.toUtf8());
            // SQLITE_STATIC makes SQLite use the bytes without copying them, which is why texts
            // has to outlive the step.
            sqlite3_bind_text(statement, index, texts.last().constData(), int(texts.last().size()), SQLITE_STATIC);
        }
    }
    const int result = sqlite3_step(statement);
    // Read before the reset, as later calls on the handle may replace the message.
    const QString detail = result == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_reset(statement);
    // Drops the pointers into texts before that array is destroyed, and leaves the cached
    // statement blank for the next row.
    sqlite3_clear_bindings(statement);
    if (result != SQLITE_DONE)
        fail(false, detail);
}

// A known serverUnitID updates its row instead of failing. A word that moves from one group to
// another therefore keeps a single row, now with the new groupServerID.
void ModelContext::insert(const CachedLibraryWord &model)
{
    writeRow("INSERT INTO CachedLibraryWord (serverUnitID, groupServerID, orderIndex, payloadJSON, cachedAt) "
             "VALUES (?1, ?2, ?3, ?4, ?5) "
             "ON CONFLICT (serverUnitID) DO UPDATE SET groupServerID = excluded.groupServerID, "
             "orderIndex = excluded.orderIndex, payloadJSON = excluded.payloadJSON, "
             "cachedAt = excluded.cachedAt",
        { model.serverUnitID, model.groupServerID, model.orderIndex, model.payloadJSON,
            model.cachedAt.toMSecsSinceEpoch() });
}

void ModelContext::insert(const CachedLibraryGroup &model)
{
    writeRow("INSERT INTO CachedLibraryGroup (serverID, orderIndex, payloadJSON, cachedAt) "
             "VALUES (?1, ?2, ?3, ?4) "
             "ON CONFLICT (serverID) DO UPDATE SET orderIndex = excluded.orderIndex, "
             "payloadJSON = excluded.payloadJSON, cachedAt = excluded.cachedAt",
        { model.serverID, model.orderIndex, model.payloadJSON, model.cachedAt.toMSecsSinceEpoch() });
}

void ModelContext::insert(const CachedCaptureTurn &model)
{
    writeRow("INSERT INTO CachedCaptureTurn (clientID, createdAtMs, payloadJSON, cachedAt) "
             "VALUES (?1, ?2, ?3, ?4) "
             "ON CONFLICT (clientID) DO UPDATE SET createdAtMs = excluded.createdAtMs, "
             "payloadJSON = excluded.payloadJSON, cachedAt = excluded.cachedAt",
        { model.clientID, model.createdAtMs, model.payloadJSON, model.cachedAt.toMSecsSinceEpoch() });
}

void ModelContext::insert(const CachedWordDetail &model)
{
    writeRow("INSERT INTO CachedWordDetail (serverUnitID, payloadJSON, cachedAt) "
             "VALUES (?1, ?2, ?3) "
             "ON CONFLICT (serverUnitID) DO UPDATE SET payloadJSON = excluded.payloadJSON, "
             "cachedAt = excluded.cachedAt",
        { model.serverUnitID, model.payloadJSON, model.cachedAt.toMSecsSinceEpoch() });
}

// The key column is unique, so writing under the same key again overwrites the earlier archive.
void ModelContext::insert(const CachedPracticeArchive &model)
{
    writeRow("INSERT INTO CachedPracticeArchive (key, payloadJSON, cachedAt) "
             "VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET payloadJSON = excluded.payloadJSON, "
             "cachedAt = excluded.cachedAt",
        { model.key, model.payloadJSON, model.cachedAt.toMSecsSinceEpoch() });
}

// Must not be nested: SQLite refuses a BEGIN inside a transaction, and that error would roll back
// the outer work as well.
void ModelContext::transaction(const std::function<void()> &work)
{
    // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
    // halfway through the work. It stands outside the try because a failed BEGIN leaves nothing to
    // roll back.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // Also covers a failed COMMIT. If the third of three inserts throws, the first two are
        // undone too. The rollback's own result is ignored so that the caller gets the original
        // exception.
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace lexo
