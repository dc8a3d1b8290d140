#pragma once

#include "LexoServices/account/ListeningArchiving.h"

#include <QJsonObject>

#include <string_view>

namespace lexo {

class ApiClient;

// The archive over "/api/vocabulary/listening/archive". Keeps no state; errors reach the caller,
// which rolls its optimistic change back.
class ListeningArchiveService final : public ListeningArchiving {
public:
    static inline const QString path = QStringLiteral("/api/vocabulary/listening/archive");

    // The fetch answer, at the top level of the body (no envelope).
    struct Response {
        static constexpr std::u16string_view typeName = u"Response";
        QList<QString> archivedUnitIds;
        [[nodiscard]] static Response fromJson(const QJsonValue &value);
    };

    explicit ListeningArchiveService(ApiClient &apiClient);

    QCoro::Task<QList<QString>> fetchArchivedIds() override;
    // Any 2xx answer completes the call; its body is not read.
    QCoro::Task<> setArchived(QString unitId, bool archived) override;

private:
    ApiClient &m_apiClient;
};

} // namespace lexo
