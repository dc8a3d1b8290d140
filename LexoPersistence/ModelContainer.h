#pragma once

#include <QString>

class QSqlDatabase;

namespace lexo {

// A store file whose schema has been checked and brought up to date (PersistenceContainer). Each
// holder opens its own connections on it; copies name the same file.
class ModelContainer {
public:
    explicit ModelContainer(QString storePath);

    [[nodiscard]] const QString &storePath() const { return m_storePath; }

    // Adds and opens a connection named `connectionName` on the calling thread, with a busy timeout so
    // that it waits for another connection's write. The result may be closed: lastError() tells why.
    [[nodiscard]] QSqlDatabase openConnection(const QString &connectionName) const;

    // A connection name not used before in this process.
    [[nodiscard]] static QString uniqueConnectionName(const QString &label);

private:
    QString m_storePath;
};

} // namespace lexo
