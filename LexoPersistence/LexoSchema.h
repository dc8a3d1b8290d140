#pragma once

#include <QStringList>
#include <QVersionNumber>

class QSqlDatabase;

namespace lexo {

// The layout of the store file: one table per model, named as the model, whose first column is the
// model's unique key. The file records its layout in PRAGMA user_version (the number of migration
// steps applied) and marks itself as ours with PRAGMA application_id.
namespace LexoSchema {

inline constexpr int userVersion = 1;
inline constexpr qint32 applicationID = 0x4C45584F; // "LEXO"

// The model names (= table names) in schema order.
[[nodiscard]] const QStringList &models();
// The version label of the current layout: 1.0.0.
[[nodiscard]] QVersionNumber version();

// Checks that `db` is an empty file or one of our stores, then applies the missing migration steps,
// each in its own write transaction. Never changes a file it does not recognise. Throws
// PersistenceError::modelContainerInitFailed with the reason.
void migrate(QSqlDatabase &db);

// Checks, without writing, that `db` holds the current layout. Throws
// PersistenceError::modelContainerInitFailed with the reason.
void verify(QSqlDatabase &db);

} // namespace LexoSchema

} // namespace lexo
