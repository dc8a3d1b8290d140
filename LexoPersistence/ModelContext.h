#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <optional>
#include <variant>

class QSqlError;
struct sqlite3;
struct sqlite3_stmt;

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
// and reused; values go in through named binds (":name" → value). A record's row is written through
// the connection's own SQLite handle (see writeRow). Failures are thrown as PersistenceError
// (readFailed for reads, writeFailed for writes) with SQLite's message as detail.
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
    // A value of a row: text (a null string is SQL NULL, as Qt SQL binds it) or an integer.
    using RowValue = std::variant<QString, qint64>;

    QSqlQuery &run(const QString &sql, const QVariantMap &binds, bool reading);
    // Runs `sql` (a string literal: its address keys the prepared statement) with `values` bound to
    // ?1, ?2, … A replace writes thousands of rows in one transaction, and Qt SQL's binds (a map and
    // variants per row, UTF-16 text SQLite converts again) cost more per row than SQLite's own insert,
    // so rows go to the driver's SQLite handle directly, as UTF-8.
    void writeRow(const char *sql, std::initializer_list<RowValue> values);

    QString m_connectionName;
    QSqlDatabase m_db;
    std::optional<QString> m_openFailure;
    QHash<QString, QSqlQuery> m_statements;
    // The connection's SQLite handle (Qt's driver owns it) and the row statements prepared on it,
    // finalised before the connection closes.
    sqlite3 *m_handle = nullptr;
    QHash<const char *, sqlite3_stmt *> m_rowStatements;
};

} // namespace lexo
