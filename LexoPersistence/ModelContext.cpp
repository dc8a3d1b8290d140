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
#include <QSqlError>

namespace lexo {

namespace {

[[noreturn]] void fail(bool reading, const QString &detail)
{
    if (reading)
        throw PersistenceError::readFailed(detail);
    throw PersistenceError::writeFailed(detail);
}

} // namespace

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
    try {
        LexoSchema::verify(m_db);
    } catch (const PersistenceError &error) {
        m_openFailure = error.detail();
        return;
    }
    // WAL keeps a committed transaction across a crash of the process with NORMAL; only a power loss
    // can drop the last ones, which a cache can afford.
    QSqlQuery(m_db).exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

ModelContext::~ModelContext()
{
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlQuery &ModelContext::run(const QString &sql, const QVariantMap &binds, bool reading)
{
    if (m_openFailure)
        fail(reading, *m_openFailure);
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            fail(reading, describeSqlError(query.lastError()));
        it = m_statements.insert(sql, query);
    }
    QSqlQuery &query = *it;
    for (auto bind = binds.cbegin(); bind != binds.cend(); ++bind)
        query.bindValue(bind.key(), bind.value());
    if (!query.exec()) {
        const QString detail = describeSqlError(query.lastError());
        query.finish();
        fail(reading, detail);
    }
    return query;
}

QStringList ModelContext::fetchTexts(const QString &sql, const QVariantMap &binds)
{
    QSqlQuery &query = run(sql, binds, true);
    QStringList texts;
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

void ModelContext::insert(const CachedLibraryWord &model)
{
    execute(
        QStringLiteral("INSERT INTO CachedLibraryWord (serverUnitID, groupServerID, orderIndex, payloadJSON, cachedAt) "
                       "VALUES (:serverUnitID, :groupServerID, :orderIndex, :payloadJSON, :cachedAt) "
                       "ON CONFLICT (serverUnitID) DO UPDATE SET groupServerID = excluded.groupServerID, "
                       "orderIndex = excluded.orderIndex, payloadJSON = excluded.payloadJSON, "
                       "cachedAt = excluded.cachedAt"),
        { { QStringLiteral(":serverUnitID"), model.serverUnitID },
            { QStringLiteral(":groupServerID"), model.groupServerID },
            { QStringLiteral(":orderIndex"), model.orderIndex }, { QStringLiteral(":payloadJSON"), model.payloadJSON },
            { QStringLiteral(":cachedAt"), model.cachedAt.toMSecsSinceEpoch() } });
}

void ModelContext::insert(const CachedLibraryGroup &model)
{
    execute(QStringLiteral("INSERT INTO CachedLibraryGroup (serverID, orderIndex, payloadJSON, cachedAt) "
                           "VALUES (:serverID, :orderIndex, :payloadJSON, :cachedAt) "
                           "ON CONFLICT (serverID) DO UPDATE SET orderIndex = excluded.orderIndex, "
                           "payloadJSON = excluded.payloadJSON, cachedAt = excluded.cachedAt"),
        { { QStringLiteral(":serverID"), model.serverID }, { QStringLiteral(":orderIndex"), model.orderIndex },
            { QStringLiteral(":payloadJSON"), model.payloadJSON },
            { QStringLiteral(":cachedAt"), model.cachedAt.toMSecsSinceEpoch() } });
}

void ModelContext::insert(const CachedCaptureTurn &model)
{
    execute(QStringLiteral("INSERT INTO CachedCaptureTurn (clientID, createdAtMs, payloadJSON, cachedAt) "
                           "VALUES (:clientID, :createdAtMs, :payloadJSON, :cachedAt) "
                           "ON CONFLICT (clientID) DO UPDATE SET createdAtMs = excluded.createdAtMs, "
                           "payloadJSON = excluded.payloadJSON, cachedAt = excluded.cachedAt"),
        { { QStringLiteral(":clientID"), model.clientID }, { QStringLiteral(":createdAtMs"), model.createdAtMs },
            { QStringLiteral(":payloadJSON"), model.payloadJSON },
            { QStringLiteral(":cachedAt"), model.cachedAt.toMSecsSinceEpoch() } });
}

void ModelContext::insert(const CachedWordDetail &model)
{
    execute(QStringLiteral("INSERT INTO CachedWordDetail (serverUnitID, payloadJSON, cachedAt) "
                           "VALUES (:serverUnitID, :payloadJSON, :cachedAt) "
                           "ON CONFLICT (serverUnitID) DO UPDATE SET payloadJSON = excluded.payloadJSON, "
                           "cachedAt = excluded.cachedAt"),
        { { QStringLiteral(":serverUnitID"), model.serverUnitID },
            { QStringLiteral(":payloadJSON"), model.payloadJSON },
            { QStringLiteral(":cachedAt"), model.cachedAt.toMSecsSinceEpoch() } });
}

void ModelContext::insert(const CachedPracticeArchive &model)
{
    execute(QStringLiteral("INSERT INTO CachedPracticeArchive (key, payloadJSON, cachedAt) "
                           "VALUES (:key, :payloadJSON, :cachedAt) "
                           "ON CONFLICT (key) DO UPDATE SET payloadJSON = excluded.payloadJSON, "
                           "cachedAt = excluded.cachedAt"),
        { { QStringLiteral(":key"), model.key }, { QStringLiteral(":payloadJSON"), model.payloadJSON },
            { QStringLiteral(":cachedAt"), model.cachedAt.toMSecsSinceEpoch() } });
}

void ModelContext::transaction(const std::function<void()> &work)
{
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        execute(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace lexo
