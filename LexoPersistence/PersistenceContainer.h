#pragma once

#include "LexoPersistence/ModelContainer.h"

#include <QString>

#include <optional>

namespace lexo {

// Where the store file lives: <dataFolder>/<application identifier>/v4/Lexo.store.
struct StoreLocation {
    // The user's data folder; empty when the platform reports none.
    QString dataFolder;
    // None: the fixed folder name "com.fernwick.lexo.mac".
    std::optional<QString> applicationIdentifier;

    // The user's data folder (QStandardPaths::GenericDataLocation, ~/.local/share).
    [[nodiscard]] static StoreLocation standard(std::optional<QString> applicationIdentifier = std::nullopt);
};

// Opens the one store file. Every call makes a new container; callers keep theirs.
namespace PersistenceContainer {

// The path of the store file, after making sure its folder exists. Throws
// PersistenceError::modelContainerInitFailed when there is no data folder or the folder cannot be made
// (detail: the file system's reason, without the path).
[[nodiscard]] QString storeURL(const StoreLocation &location);

// A container over the store file with the current schema. Throws what storeURL throws, and
// PersistenceError::modelContainerInitFailed (detail: SQLite's message) when the file cannot be opened
// or is not a Lexo store; such a file is left exactly as it was.
[[nodiscard]] ModelContainer makeDiskContainer(const StoreLocation &location);

// Whether SQLite finds the store file damaged (truncated, or no database at all) when it reads the
// schema: what can be started anew, unlike a file that is another program's, of a newer layout or
// out of reach. Reads only; false when there is no file. The reason is SQLite's message.
[[nodiscard]] bool isDamaged(const StoreLocation &location, QString *reason = nullptr);

} // namespace PersistenceContainer

} // namespace lexo
