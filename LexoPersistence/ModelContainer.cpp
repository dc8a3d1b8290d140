#include "LexoPersistence/ModelContainer.h"

#include <QSqlDatabase>

#include <atomic>

namespace lexo {

namespace {

// Long enough for another store's write transaction on the same file to finish.
constexpr auto kConnectOptions = "QSQLITE_BUSY_TIMEOUT=5000";

} // namespace

ModelContainer::ModelContainer(QString storePath)
    : m_storePath(std::move(storePath))
{
}

QSqlDatabase ModelContainer::openConnection(const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(m_storePath);
    db.setConnectOptions(QString::fromLatin1(kConnectOptions));
    db.open();
    return db;
}

QString ModelContainer::uniqueConnectionName(const QString &label)
{
    static std::atomic<quint64> counter { 0 };
    return label + QLatin1Char('#') + QString::number(++counter);
}

} // namespace lexo
