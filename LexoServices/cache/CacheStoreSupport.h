#pragma once

#include "LexoPersistence/PersistenceContainer.h"
#include "LexoPersistence/SerialModelExecutor.h"
#include "domain/json/JsonCoding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace lexo {

// What the four cache stores share: where the store lives, opening it, and the JSON text of rows.
namespace CacheStoreSupport {

// The standard store location, in the folder named after the bundle identifier when the compiled
// bundle keys carry one ("CFBundleIdentifier").
[[nodiscard]] StoreLocation defaultLocation();

// A new container on the store file, or none after logging `unavailableText` on "lexo.persistence"
// when it cannot be made. A file SQLite finds damaged is renamed "Lexo.store.corrupt-<UTC time>"
// (with its WAL files, and one "lexo.persistence" warning) and a new store starts in its place: the
// first store to open finds the damage, and every store then opens the new file.
[[nodiscard]] std::optional<ModelContainer> openContainer(const StoreLocation &location, QStringView unavailableText);

// Failures are logged at error level on "lexo.persistence" with the store's own pattern
// ("<operation> failed: %{public}s") and the error's description.

// The payloadJSON texts a read selects; none, after logging `failurePattern`, when it fails.
[[nodiscard]] QStringList fetchPayloads(
    ModelContext &context, const QString &sql, const QVariantMap &binds, QStringView failurePattern);
// Runs `work` in one write transaction; when it fails, nothing of it stays and `failurePattern` is
// logged.
void writeOrLog(ModelContext &context, QStringView failurePattern, const std::function<void()> &work);
// A store's clear(): `statements` in one transaction on its executor. The patterns here are string
// literals: they are used after the call returns.
[[nodiscard]] QCoro::Task<> clearWith(
    SerialModelExecutor &executor, QStringList statements, QStringView failurePattern);

// Runs work(begin, end) over [0, count) in chunks, on the global thread pool and the calling thread,
// and returns when every chunk is done. Small counts run on the calling thread alone.
void forEachChunk(qsizetype count, const std::function<void(qsizetype begin, qsizetype end)> &work);
// How many chunks forEachChunk cuts `count` items into on `cores` processors: one per few hundred
// items, on every processor but one, which the GUI thread keeps: a long list read in the background
// would otherwise take the processor that draws the screen meanwhile.
[[nodiscard]] qsizetype chunkCount(qsizetype count, int cores);

// A record's JSON text; none when it cannot be encoded (the element is then left out).
template <typename T> [[nodiscard]] std::optional<QString> encodeRow(const T &value)
{
    try {
        return toJsonText(value);
    } catch (...) {
        return std::nullopt;
    }
}

// The JSON text of every record, at the record's position. Encoding is most of a replace's cost, so
// it is spread over the cores.
template <typename T> [[nodiscard]] std::vector<std::optional<QString>> encodeRows(const QList<T> &records)
{
    std::vector<std::optional<QString>> texts(std::size_t(records.size()));
    forEachChunk(records.size(), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            texts[std::size_t(i)] = encodeRow(records.at(i));
    });
    return texts;
}

// None when the text no longer decodes as T (the row is then skipped and left in place).
template <typename T> [[nodiscard]] std::optional<T> decodeRow(const QString &payloadJSON)
{
    try {
        return fromJsonText<T>(payloadJSON);
    } catch (...) {
        return std::nullopt;
    }
}

// The records that still decode, in row order.
template <typename T> [[nodiscard]] QList<T> decodeRows(const QStringList &payloads)
{
    std::vector<std::optional<T>> decoded(std::size_t(payloads.size()));
    forEachChunk(payloads.size(), [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end; ++i)
            decoded[std::size_t(i)] = decodeRow<T>(payloads.at(i));
    });
    QList<T> records;
    records.reserve(payloads.size());
    for (std::optional<T> &record : decoded) {
        if (record)
            records.append(std::move(*record));
    }
    return records;
}

} // namespace CacheStoreSupport

} // namespace lexo
