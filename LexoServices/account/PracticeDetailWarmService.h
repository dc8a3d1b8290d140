#pragma once

#include "LexoServices/account/PracticeDetailWarming.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <memory>

namespace lexo {

class ApiClient;

// Posts the ids of a practice session to "/api/vocabulary/practice/session-warm" so their details
// are prepared ahead. An id already sent, or on its way, in this run is not sent again unless its
// post failed. Takes a long-session client without the AI-consent gate.
class PracticeDetailWarmService final : public PracticeDetailWarming {
public:
    static inline const QString path = QStringLiteral("/api/vocabulary/practice/session-warm");
    static constexpr qsizetype maxBatch = 50;

    // Posts start from the event loop, after warm has returned.
    explicit PracticeDetailWarmService(ApiClient &apiClient);
    ~PracticeDetailWarmService() override;

    void warm(QList<QString> unitIds) override;

    // The ids not yet claimed, in order, at most maxBatch; claims them.
    [[nodiscard]] QList<QString> claimUnsubmitted(const QList<QString> &unitIds);
    // Never throws: a failure is logged and gives the batch's claims back.
    QCoro::Task<> postWarm(QList<QString> unitIds);

private:
    // Shared with posts in flight, so a post that ends after the service is gone touches nothing freed.
    struct Claims {
        QSet<QString> submitted;
    };
    static QCoro::Task<> post(ApiClient &apiClient, std::shared_ptr<Claims> claims, QList<QString> unitIds);

    ApiClient &m_apiClient;
    std::shared_ptr<Claims> m_claims;
    // Queued posts run only while this lives.
    std::unique_ptr<QObject> m_context;
};

} // namespace lexo
