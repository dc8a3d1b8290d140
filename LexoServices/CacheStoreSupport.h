#pragma once

#include "LexoPersistence/PersistenceContainer.h"
#include "domain/JsonCoding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <exception>
#include <optional>

namespace lexo {

// What the four cache stores share: where the store lives, opening it, and the JSON text of rows.
namespace CacheStoreSupport {

// The standard store location, in the folder named after the bundle identifier when the compiled
// bundle keys carry one ("CFBundleIdentifier").
[[nodiscard]] StoreLocation defaultLocation();

// A new container on the store file, or none after logging `unavailableText` on "lexo.persistence"
// when it cannot be made.
[[nodiscard]] std::optional<ModelContainer> openContainer(const StoreLocation &location, QStringView unavailableText);

// The message of a caught store failure, for the log line.
[[nodiscard]] QString describe(const std::exception_ptr &failure);
// Logs "<operation> failed: <message>" (the store's own pattern) at error level on "lexo.persistence".
void logFailure(QStringView pattern, const std::exception_ptr &failure);

// A record's JSON text; none when it cannot be encoded (the element is then left out).
template<typename T>
[[nodiscard]] std::optional<QString> encodeRow(const T &value)
{
    try {
        return toJsonText(value);
    } catch (...) {
        return std::nullopt;
    }
}

// None when the text no longer decodes as T (the row is then skipped and left in place).
template<typename T>
[[nodiscard]] std::optional<T> decodeRow(const QString &payloadJSON)
{
    try {
        return fromJsonText<T>(payloadJSON);
    } catch (...) {
        return std::nullopt;
    }
}

template<typename T>
[[nodiscard]] QList<T> decodeRows(const QStringList &payloads)
{
    QList<T> records;
    records.reserve(payloads.size());
    for (const QString &payload : payloads) {
        if (std::optional<T> record = decodeRow<T>(payload))
            records.append(std::move(*record));
    }
    return records;
}

}  // namespace CacheStoreSupport

}  // namespace lexo
