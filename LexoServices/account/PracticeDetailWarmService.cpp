/*
 * Sends practice item ids to the backend ahead of use, without making the caller wait. A call to
 * warm claims the ids not yet submitted, then queues a post on the event loop. The claims live in
 * a shared set: a successful post leaves them there, a failed one takes its ids out again.
 */
#include "LexoServices/account/PracticeDetailWarmService.h"

#include "LexoServices/api/ApiClient.h"
#include "domain/errors/ErrorDescription.h"

#include "LexoPlatform/LexoLog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>

#include <exception>

namespace lexo {

PracticeDetailWarmService::PracticeDetailWarmService(ApiClient &apiClient)
    : m_apiClient(apiClient)
    , m_claims(std::make_shared<Claims>())
    , m_context(std::make_unique<QObject>())
{
}

// Destroying the context object discards posts still queued on it. It is declared last, so it goes
// before the other members.
PracticeDetailWarmService::~PracticeDetailWarmService() = default;

void PracticeDetailWarmService::warm(QList<QString> unitIds)
{
    QList<QString> batch = claimUnsubmitted(unitIds);
    if (batch.isEmpty())
        return;
    // Queued, so the caller never waits on any part of the post.
    QMetaObject::invokeMethod(
        m_context.get(),
        [&apiClient = m_apiClient, claims = m_claims, batch = std::move(batch)] {
            // The task runs to its end on its own once dropped.
            (void)post(apiClient, claims, batch);
        },
        Qt::QueuedConnection);
}

QList<QString> PracticeDetailWarmService::claimUnsubmitted(const QList<QString> &unitIds)
{
    QList<QString> batch;
    for (const QString &id : unitIds) {
        // Ids past the limit stay unclaimed: of 60 new ids, 50 are sent and the other 10 are left
        // for a later call.
        if (batch.size() == maxBatch)
            break;
        if (m_claims->submitted.contains(id))
            continue;
        batch.append(id);
    }
    for (const QString &id : batch)
        m_claims->submitted.insert(id);
    return batch;
}

QCoro::Task<> PracticeDetailWarmService::postWarm(QList<QString> unitIds)
{
    return post(m_apiClient, m_claims, std::move(unitIds));
}

QCoro::Task<> PracticeDetailWarmService::post(
    ApiClient &apiClient, std::shared_ptr<Claims> claims, QList<QString> unitIds)
{
    std::exception_ptr failure;
    try {
        const QJsonObject body { { QStringLiteral("unitIds"), QJsonArray::fromStringList(unitIds) } };
        co_await apiClient.requestData(HTTPMethod::post, path, std::nullopt, body);
    } catch (...) {
        // Held rather than rethrown, since warm drops the task and nobody would receive the
        // exception.
        failure = std::current_exception();
    }
    if (!failure) {
        LexoLog::debug(LexoLog::sync(), u"Practice warm submitted · %ld units", { unitIds.size() });
        co_return;
    }
    // Giving the ids back lets a later warm call send them again; nothing here retries by itself.
    for (const QString &id : unitIds)
        claims->submitted.remove(id);
    LexoLog::debug(LexoLog::sync(), u"Practice warm failed · %{public}s", { errorDescription(failure) });
}

} // namespace lexo
