/*
 * Keeps the library's group list and the words of each group as JSON texts in two SQLite tables.
 * The position in the list passed in is stored as orderIndex, and reads sort by it.
 * replaceGroups() swaps the whole group list, while replaceWords() swaps the words of one group;
 * replaceGroups() runs no statement on the word table. Encoding happens before the write
 * transaction, decoding after the read.
 */
#include "LexoServices/cache/LibraryCacheStore.h"

#include "LexoPersistence/CachedLibraryGroup.h"
#include "LexoPersistence/CachedLibraryWord.h"
#include "LexoPersistence/ModelContext.h"

namespace lexo {

namespace {

using namespace CacheStoreSupport;

} // namespace

std::unique_ptr<LibraryCacheStore> LibraryCacheStore::makeIfAvailable(
    const StoreLocation &location, ModelWorkerThread *thread)
{
    std::optional<ModelContainer> container
        = openContainer(location, u"library cache unavailable · falling back to server-first");
    return container ? std::make_unique<LibraryCacheStore>(std::move(*container), thread) : nullptr;
}

LibraryCacheStore::LibraryCacheStore(ModelContainer modelContainer, ModelWorkerThread *thread)
    : m_executor(std::move(modelContainer), QStringLiteral("lexo.cache.library"), thread)
{
}

QCoro::Task<QList<LibraryGroupResponse>> LibraryCacheStore::cachedGroups()
{
    return m_executor.submit([](ModelContext &context) {
        // A row that no longer decodes is dropped here, so the list can be shorter than the table.
        return decodeRows<LibraryGroupResponse>(
            fetchPayloads(context, QStringLiteral("SELECT payloadJSON FROM CachedLibraryGroup ORDER BY orderIndex ASC"),
                {}, u"cachedGroups failed: %{public}s"));
    });
}

QCoro::Task<> LibraryCacheStore::replaceGroups(QList<LibraryGroupResponse> groups)
{
    return m_executor.submit([groups = std::move(groups)](ModelContext &context) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        std::vector<std::optional<QString>> payloads = encodeRows(groups);
        QList<CachedLibraryGroup> rows;
        rows.reserve(groups.size());
        // A group that cannot be encoded still uses up its position.
        for (qsizetype index = 0; index < groups.size(); ++index) {
            // If the second of three groups cannot be encoded, the rows get orderIndex 0 and 2.
            // Sorting needs only rising numbers, so the gap does not change the order.
            if (std::optional<QString> &payload = payloads[std::size_t(index)])
                rows.append(CachedLibraryGroup { groups.at(index).id, index, std::move(*payload), now });
        }
        // Delete and inserts succeed or fail together: after a failure the earlier group list is
        // still there. An empty list leaves the table empty.
        writeOrLog(context, u"replaceGroups failed: %{public}s", [&] {
            context.execute(QStringLiteral("DELETE FROM CachedLibraryGroup"));
            for (const CachedLibraryGroup &row : rows)
                context.insert(row);
        });
    });
}

QCoro::Task<QList<LibraryWordResponse>> LibraryCacheStore::cachedWords(QString groupID)
{
    return m_executor.submit([groupID = std::move(groupID)](ModelContext &context) {
        return decodeRows<LibraryWordResponse>(fetchPayloads(context,
            QStringLiteral("SELECT payloadJSON FROM CachedLibraryWord "
                           "WHERE groupServerID = :groupServerID ORDER BY orderIndex ASC"),
            { { QStringLiteral(":groupServerID"), groupID } }, u"cachedWords failed: %{public}s"));
    });
}

QCoro::Task<QList<LibraryWordResponse>> LibraryCacheStore::firstCachedWords(QString groupID, qsizetype count)
{
    return m_executor.submit([groupID = std::move(groupID), count](ModelContext &context) {
        // LIMIT counts rows before they are decoded: with count 20 and one unreadable row among
        // the first 20, the result has 19 words even when the group holds more. In SQLite a count
        // of 0 gives no rows and a negative one means no limit.
        return decodeRows<LibraryWordResponse>(fetchPayloads(context,
            QStringLiteral("SELECT payloadJSON FROM CachedLibraryWord "
                           "WHERE groupServerID = :groupServerID ORDER BY orderIndex ASC LIMIT :count"),
            { { QStringLiteral(":groupServerID"), groupID }, { QStringLiteral(":count"), qint64(count) } },
            u"firstCachedWords failed: %{public}s"));
    });
}

QCoro::Task<> LibraryCacheStore::replaceWords(QList<LibraryWordResponse> words, QString groupID)
{
    return m_executor.submit([words = std::move(words), groupID = std::move(groupID)](ModelContext &context) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // encodeRows() returns when every chunk is done, so all texts are ready here, each at its
        // word's index.
        std::vector<std::optional<QString>> payloads = encodeRows(words);
        QList<CachedLibraryWord> rows;
        rows.reserve(words.size());
        for (qsizetype index = 0; index < words.size(); ++index) {
            if (std::optional<QString> &payload = payloads[std::size_t(index)])
                rows.append(CachedLibraryWord { words.at(index).id, groupID, index, std::move(*payload), now });
        }
        // The delete is bound to groupID, so an empty list removes this group's words and leaves
        // the rows stored under other groups.
        writeOrLog(context, u"replaceWords failed: %{public}s", [&] {
            context.execute(QStringLiteral("DELETE FROM CachedLibraryWord WHERE groupServerID = :groupServerID"),
                { { QStringLiteral(":groupServerID"), groupID } });
            for (const CachedLibraryWord &row : rows)
                context.insert(row);
        });
    });
}

QCoro::Task<> LibraryCacheStore::clear()
{
    // Both deletes share one transaction, so a failure in either leaves both tables as they were.
    return clearWith(m_executor,
        { QStringLiteral("DELETE FROM CachedLibraryWord"), QStringLiteral("DELETE FROM CachedLibraryGroup") },
        u"cache clear failed: %{public}s");
}

} // namespace lexo
