#pragma once

#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/cache/DetailCaching.h"
#include "LexoServices/capture/PreviewStreaming.h"

#include "domain/word/CachedDetailBag.h"
#include "domain/word/V3Extension.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <string_view>

namespace lexo {

class JsonWriter;

class ApiClient;

// The detail cache in front of the word-detail service: stored details come from the cache first,
// details from the server are written behind in call order, and `prime` fetches whole word lists in
// batches of 50 through POST "/api/vocabulary/words/details/batch". Preview streams pass straight
// through.
class CachingPreviewService final : public PreviewStreaming, public SignOutResetting {
public:
    struct BatchBody {
        QList<QString> unitIds;

        [[nodiscard]] QJsonObject toJson() const;
        void writeJson(JsonWriter &w) const;
    };

    struct BatchItem {
        static constexpr std::u16string_view typeName = u"CachingPreviewService.BatchItem";

        QString unitId;
        std::optional<CachedDetailBag> detail;
        std::optional<QList<V3Extension>> extensions;

        [[nodiscard]] static BatchItem fromJson(const QJsonValue &value);
        friend bool operator==(const BatchItem &, const BatchItem &) = default;
    };

    struct BatchPayload {
        static constexpr std::u16string_view typeName = u"CachingPreviewService.BatchPayload";

        QList<BatchItem> items;

        [[nodiscard]] static BatchPayload fromJson(const QJsonValue &value);
        friend bool operator==(const BatchPayload &, const BatchPayload &) = default;
    };

    // The three parts must outlive the service and every task it started.
    CachingPreviewService(PreviewStreaming &inner, DetailCaching &cache, ApiClient &apiClient);
    ~CachingPreviewService() override;
    CachingPreviewService(const CachingPreviewService &) = delete;
    CachingPreviewService &operator=(const CachingPreviewService &) = delete;

    QCoro::Task<PreviewEventStream> previewStream(QString content, QString contentType,
        std::optional<QList<LibraryMeaning>> meanings, std::optional<QString> unitId) override;
    // The cached detail without a request (even one without a bag); else the server's, which is then
    // written behind when it holds a bag or extension lines. The server's failures go to the caller.
    QCoro::Task<std::optional<CachedDetailFetch>> fetchDetail(QString unitId) override;
    QCoro::Task<std::optional<CachedDetailFetch>> cachedDetail(QString unitId) override;
    // Starts one priming pass over the ids that no pass is fetching yet and returns at once.
    void prime(QList<QString> unitIds) override;

    // Sign-out: empties the detail cache once every write started before it has been applied, and
    // returns when that is done. Details of fetches and priming batches that started before it still
    // arrive afterwards but are not written: they belong to the account that signed out.
    QCoro::Task<> clearCache();
    // After a sign-out: the cache cleared, after the writes already queued.
    QCoro::Task<> resetForSignOut() override { return clearCache(); }

private:
    struct State;

    static void enqueueWrite(const std::shared_ptr<State> &state, QList<DetailCacheEntry> entries);
    static void startPriming(const std::shared_ptr<State> &state, const QList<QString> &unitIds);
    static QCoro::Task<> primeBatches(std::shared_ptr<State> state, QList<QString> kept);
    static QCoro::Task<std::optional<BatchPayload>> sendBatch(std::shared_ptr<State> state, QList<QString> batch);

    std::shared_ptr<State> m_state;
};

} // namespace lexo
