#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QSqlError;

namespace lexo {

class ModelContainer;
struct CachedCaptureTurn;
struct CachedLibraryGroup;
struct CachedLibraryWord;
struct CachedPracticeArchive;
struct CachedWordDetail;

// The message SQLite gave for a failure, else Qt's text.
[[nodiscard]] QString describeSqlError(const QSqlError &error);
// SQLite found the file damaged or no database at all (SQLITE_CORRUPT, SQLITE_NOTADB), rather than
// busy, locked, full or out of reach.
[[nodiscard]] bool isDamagedStoreError(const QSqlError &error);

// One connection to a store file, used only on the thread that made it. Statements are prepared once
// and reused; values go in through named binds (":name" → value). Failures are thrown as
// PersistenceError (readFailed for reads, writeFailed for writes) with SQLite's message as detail.
class ModelContext {
public:
    ModelContext(const ModelContainer &container, const QString &label);
    ~ModelContext();
    ModelContext(const ModelContext &) = delete;
    ModelContext &operator=(const ModelContext &) = delete;

    // The first column of every row, as text, in the order the statement returns them.
    [[nodiscard]] QStringList fetchTexts(const QString &sql, const QVariantMap &binds = {});
    void execute(const QString &sql, const QVariantMap &binds = {});
    // Saving a model whose unique value is already stored updates that row instead of adding one.
    void insert(const CachedLibraryWord &model);
    void insert(const CachedLibraryGroup &model);
    void insert(const CachedCaptureTurn &model);
    void insert(const CachedWordDetail &model);
    void insert(const CachedPracticeArchive &model);

    // Runs `work` in one write transaction: committed when it returns, rolled back whole when it throws
    // (the exception goes on to the caller).
    void transaction(const std::function<void()> &work);

private:
    QSqlQuery &run(const QString &sql, const QVariantMap &binds, bool reading);

    QString m_connectionName;
    QSqlDatabase m_db;
    std::optional<QString> m_openFailure;
    QHash<QString, QSqlQuery> m_statements;
};

} // namespace lexo
