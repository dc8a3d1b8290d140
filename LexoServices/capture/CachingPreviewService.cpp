/*
 * Answers word-detail requests from a local cache and falls back to a wrapped service, storing
 * what that service returns. It can also load many details ahead of time through the API client.
 * Coroutines share one state object, held by shared pointer, so they can finish after the service
 * is gone. Writes and clears form a chain in which each waits for the one before it. A clear also
 * raises the account count, which running fetches compare with the value they started with before
 * they store anything.
 */
#include "LexoServices/capture/CachingPreviewService.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/api/ApiClient.h"
#include "domain/errors/ErrorDescription.h"

#include "domain/core/SharedTask.h"
#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <QSet>

namespace lexo {

namespace {

constexpr qsizetype kBatchSize = 50;

// The start of the chain: a finished task, so the first real write has something to wait for.
QCoro::Task<bool> noWrite()
{
    co_return true;
}

// The entries are moved into the coroutine and the previous task is held by value, so both last
// while it waits its turn. The returned bool carries no outcome; it gives the shared task a value.
QCoro::Task<bool> writeAfter(SharedTask<bool> previous, DetailCaching &cache, QList<DetailCacheEntry> entries)
{
    co_await previous.result();
    QCoro::Task<> writing = cache.replaceDetails(std::move(entries));
    co_await std::move(writing);
    co_return true;
}

QCoro::Task<bool> clearAfter(SharedTask<bool> previous, DetailCaching &cache)
{
    // Waiting before the clear lets earlier writes land first; otherwise one of them could put
    // details back into the emptied cache.
    co_await previous.result();
    QCoro::Task<> clearing = cache.clear();
    co_await std::move(clearing);
    co_return true;
}

// What the server gave is worth keeping when it has a bag or at least one extension line.
std::optional<DetailCacheEntry> entryFor(
    const QString &unitId, const std::optional<CachedDetailBag> &detail, const QList<V3Extension> &extensions)
{
    // An answer with neither part is not stored, so a later fetch asks the server again instead of
    // finding a blank entry.
    if (!detail && extensions.isEmpty())
        return std::nullopt;
    return DetailCacheEntry { unitId, StoredDetailPayload { detail, extensions } };
}

} // namespace

// Shared by the service and its running coroutines. It holds references to the three parts, so it
// keeps itself alive but not them.
struct CachingPreviewService::State {
    State(PreviewStreaming &inner, DetailCaching &cache, ApiClient &apiClient)
        : inner(inner)
        , cache(cache)
        , apiClient(apiClient)
    {
    }

    PreviewStreaming &inner;
    DetailCaching &cache;
    ApiClient &apiClient;
    // Ids claimed by running passes; primeBatches takes them out again when its pass ends.
    QSet<QString> primingInFlight;
    // The last write or clear started; each new one waits for it.
    SharedTask<bool> writeChain { noWrite() };
    // Counts clears: a fetch that started under an older account writes nothing.
    quint64 account = 0;
};

void CachingPreviewService::BatchBody::writeJson(JsonWriter &w) const
{
    w.write("unitIds", unitIds);
}

QJsonObject CachingPreviewService::BatchBody::toJson() const
{
    return JsonWriter::objectOf(*this);
}

CachingPreviewService::BatchItem CachingPreviewService::BatchItem::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    QString unitId = r.required<QString>("unitId");
    std::optional<CachedDetailBag> detail = r.optional<CachedDetailBag>("detail");
    // Missing extensions stay absent here and count as an empty list when primeBatches builds the
    // entry.
    return { std::move(unitId), std::move(detail), r.optional<QList<V3Extension>>("extensions") };
}

CachingPreviewService::BatchPayload CachingPreviewService::BatchPayload::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QList<BatchItem>>("items") };
}

CachingPreviewService::CachingPreviewService(PreviewStreaming &inner, DetailCaching &cache, ApiClient &apiClient)
    : m_state(std::make_shared<State>(inner, cache, apiClient))
{
}

CachingPreviewService::~CachingPreviewService() = default;

QCoro::Task<PreviewEventStream> CachingPreviewService::previewStream(
    QString content, QString contentType, std::optional<QList<LibraryMeaning>> meanings, std::optional<QString> unitId)
{
    // Nothing from a preview stream is cached.
    return m_state->inner.previewStream(
        std::move(content), std::move(contentType), std::move(meanings), std::move(unitId));
}

QCoro::Task<std::optional<CachedDetailFetch>> CachingPreviewService::fetchDetail(QString unitId)
{
    // A local owner keeps the state valid across the waits below, even if the service is destroyed
    // meanwhile.
    const std::shared_ptr<State> state = m_state;
    // Taken before the first wait, so a clear during either the lookup or the request is noticed.
    const quint64 account = state->account;
    QCoro::Task<std::optional<StoredDetailPayload>> lookup = state->cache.cachedDetail(unitId);
    if (std::optional<StoredDetailPayload> stored = co_await std::move(lookup))
        co_return CachedDetailFetch { std::move(stored->detail), std::move(stored->extensions) };

    QCoro::Task<std::optional<CachedDetailFetch>> fetching = state->inner.fetchDetail(unitId);
    std::optional<CachedDetailFetch> fetched = co_await std::move(fetching);
    // If the count was 0 at the start and a clear made it 1, the detail is still returned to the
    // caller but not stored.
    if (fetched && state->account == account) {
        if (std::optional<DetailCacheEntry> entry = entryFor(unitId, fetched->detail, fetched->extensions))
            enqueueWrite(state, { std::move(*entry) });
    }
    co_return fetched;
}

QCoro::Task<std::optional<CachedDetailFetch>> CachingPreviewService::cachedDetail(QString unitId)
{
    // A miss ends here with none; unlike fetchDetail, the wrapped service is not asked.
    QCoro::Task<std::optional<StoredDetailPayload>> lookup = m_state->cache.cachedDetail(std::move(unitId));
    std::optional<StoredDetailPayload> stored = co_await std::move(lookup);
    if (!stored)
        co_return std::nullopt;
    co_return CachedDetailFetch { std::move(stored->detail), std::move(stored->extensions) };
}

void CachingPreviewService::prime(QList<QString> unitIds)
{
    if (unitIds.isEmpty())
        return;
    // The pass owns the state, so it runs to its end even when the service goes away first.
    startPriming(m_state, unitIds);
}

QCoro::Task<> CachingPreviewService::clearCache()
{
    const std::shared_ptr<State> state = m_state;
    // Raised before waiting, so a fetch that resumes while the clear is still queued already sees
    // the change and does not queue old details behind it.
    ++state->account;
    SharedTask<bool> clearing(clearAfter(state->writeChain, state->cache));
    // The clear becomes the end of the chain, so writes queued from now on run after it and
    // survive.
    state->writeChain = clearing;
    co_await clearing.result();
}

void CachingPreviewService::enqueueWrite(const std::shared_ptr<State> &state, QList<DetailCacheEntry> entries)
{
    if (entries.isEmpty())
        return;
    // The new task holds the old end of the chain and then replaces it. Nobody waits here, so
    // callers are not held up by the cache.
    state->writeChain = SharedTask<bool>(writeAfter(state->writeChain, state->cache, std::move(entries)));
}

// Claims the ids no other pass is priming and starts a pass over them. The pass is split into small
// coroutines: one coroutine doing the claim, the early return and the guarded request together
// crashed on entry when g++ 12 optimised it (Release builds only).
void CachingPreviewService::startPriming(const std::shared_ptr<State> &state, const QList<QString> &unitIds)
{
    // With b already in flight, a call for a, b and c starts a pass over a and c.
    QList<QString> kept;
    for (const QString &id : unitIds) {
        if (!state->primingInFlight.contains(id))
            kept.append(id);
    }
    for (const QString &id : std::as_const(kept))
        state->primingInFlight.insert(id);
    // The returned task is dropped on purpose: the coroutine carries on by itself, holding its own
    // share of the state.
    if (!kept.isEmpty())
        (void)primeBatches(state, std::move(kept));
}

QCoro::Task<> CachingPreviewService::primeBatches(std::shared_ptr<State> state, QList<QString> kept)
{
    const quint64 account = state->account;
    // Batches go out one after another. For 120 ids they start at 0, 50 and 100 and hold 50, 50
    // and 20, since mid stops at the end of the list.
    for (qsizetype start = 0; start < kept.size(); start += kBatchSize) {
        QCoro::Task<std::optional<BatchPayload>> sending = sendBatch(state, kept.mid(start, kBatchSize));
        const std::optional<BatchPayload> answer = co_await std::move(sending);
        // One failed batch ends the whole pass. The ids not yet fetched are released below, so a
        // later prime can ask for them again.
        if (!answer)
            break;
        // Checked after each answer, because a clear may have happened while the request was under
        // way.
        if (state->account != account) {
            LexoLog::debug(LexoLog::sync(), u"Detail prime · dropped after the cache was cleared");
            break;
        }
        QList<DetailCacheEntry> entries;
        for (const BatchItem &item : answer->items) {
            if (std::optional<DetailCacheEntry> entry
                = entryFor(item.unitId, item.detail, item.extensions.value_or(QList<V3Extension>())))
                entries.append(std::move(*entry));
        }
        // Counted before the list is moved away. It is the number of entries handed to the write
        // chain, which may not have been applied yet when the line is logged.
        const qsizetype persisted = entries.size();
        enqueueWrite(state, std::move(entries));
        LexoLog::debug(
            LexoLog::sync(), u"Detail prime · %ld/%ld persisted", { persisted, qMin(kBatchSize, kept.size() - start) });
    }
    // Each way out of the loop leads here. Ids left in the set would be skipped by later passes
    // for as long as the state lives.
    for (const QString &id : std::as_const(kept))
        state->primingInFlight.remove(id);
}

// Turns a failed request into none instead of an exception, so a failure cannot carry primeBatches
// past the release of its ids.
QCoro::Task<std::optional<CachingPreviewService::BatchPayload>> CachingPreviewService::sendBatch(
    std::shared_ptr<State> state, QList<QString> batch)
{
    const BatchBody request { std::move(batch) };
    const QJsonValue body(request.toJson());
    std::optional<BatchPayload> answer;
    try {
        QCoro::Task<ApiEnvelope<BatchPayload>> sending = state->apiClient.request<ApiEnvelope<BatchPayload>>(
            HTTPMethod::post, QStringLiteral("/api/vocabulary/words/details/batch"), std::nullopt, body);
        answer = (co_await std::move(sending)).data;
    } catch (...) {
        LexoLog::debug(
            LexoLog::sync(), u"Detail prime failed · %{public}s", { errorDescription(std::current_exception()) });
    }
    co_return answer;
}

} // namespace lexo
