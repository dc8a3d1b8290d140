/*
 * Turns a store location into a migrated store file, and tells a damaged file from other failures.
 * makeDiskContainer gets the path from storeURL, runs the migration over a short-lived connection
 * and only then hands out a container on that path. isDamaged takes the same first step but merely
 * reads the schema. Each temporary connection has a unique name and is removed from Qt's registry
 * before its function returns.
 */
#include "LexoPersistence/PersistenceContainer.h"

#include "LexoPersistence/LexoSchema.h"
#include "LexoPersistence/ModelContext.h"
#include "domain/errors/PersistenceError.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <filesystem>

namespace lexo {

StoreLocation StoreLocation::standard(std::optional<QString> applicationIdentifier)
{
    return StoreLocation { QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        std::move(applicationIdentifier) };
}

namespace PersistenceContainer {

namespace {

void openAndMigrate(const QString &storePath)
{
    const QString connectionName = ModelContainer::uniqueConnectionName(QStringLiteral("lexo.container"));
    // Carried out of the block instead of thrown inside it, so that a failed open or migration
    // still closes and removes the connection first.
    std::optional<QString> failure;
    {
        // The handle must be gone before removeDatabase runs: Qt warns about a connection still in
        // use and breaks its queries. The inner block ends its life in time.
        QSqlDatabase db = ModelContainer(storePath).openConnection(connectionName);
        if (!db.isOpen()) {
            failure = describeSqlError(db.lastError());
        } else {
            try {
                LexoSchema::migrate(db);
            } catch (const PersistenceError &error) {
                // Only the detail is kept, as it is wrapped again below; callers then see one kind
                // of error for open and migration failures alike.
                failure = error.detail();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (failure)
        throw PersistenceError::modelContainerInitFailed(*failure);
}

} // namespace

QString storeURL(const StoreLocation &location)
{
    if (location.dataFolder.isEmpty())
        throw PersistenceError::modelContainerInitFailed(QStringLiteral("Application Support directory unavailable"));
    const QString folder = location.dataFolder + QLatin1Char('/')
        + location.applicationIdentifier.value_or(QStringLiteral("com.fernwick.lexo.mac")) + QStringLiteral("/v4");
    std::error_code failure;
    // The error_code overload reports a failure without throwing
    // std::filesystem::filesystem_error, and a folder that already exists is no failure.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), failure);
    if (failure) {
        throw PersistenceError::modelContainerInitFailed(
            QStringLiteral("cannot create the store folder: ") + QString::fromStdString(failure.message()));
    }
    return QDir::cleanPath(folder + QStringLiteral("/Lexo.store"));
}

bool isDamaged(const StoreLocation &location, QString *reason)
{
    QString storePath;
    try {
        storePath = storeURL(location);
    } catch (const PersistenceError &) {
        // With no folder there is no file to judge, so this counts as not damaged.
        return false;
    }
    if (!QFileInfo::exists(storePath))
        return false;
    const QString connectionName = ModelContainer::uniqueConnectionName(QStringLiteral("lexo.container.check"));
    bool damaged = false;
    {
        QSqlDatabase db = ModelContainer(storePath).openConnection(connectionName);
        // Holds the error of a failed open. After a successful open only a failing query replaces
        // it, so the check below judges whichever step failed.
        QSqlError error = db.lastError();
        if (db.isOpen()) {
            // The schema is on the first page; a file cut short fails here as SQLite compares the
            // size the header records with the file's.
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                error = query.lastError();
        }
        damaged = isDamagedStoreError(error);
        if (damaged && reason)
            *reason = describeSqlError(error);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return damaged;
}

ModelContainer makeDiskContainer(const StoreLocation &location)
{
    QString storePath = storeURL(location);
    openAndMigrate(storePath);
    return ModelContainer(std::move(storePath));
}

} // namespace PersistenceContainer

} // namespace lexo
