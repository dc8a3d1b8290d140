#pragma once

#include "domain/capture/CaptureTurnUpsertPayload.h"
#include "domain/capture/CaptureTurnWire.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The account's capture timeline on the backend. Every operation throws the API client's errors.
class CaptureSyncing {
public:
    virtual ~CaptureSyncing() = default;

    // The latest turns, at most `limit` (clamped to 1 … 200).
    virtual QCoro::Task<QList<CaptureTurnWire>> fetchTimeline(qint64 limit) = 0;
    virtual QCoro::Task<void> upsertTurn(CaptureTurnUpsertPayload turn) = 0;
    virtual QCoro::Task<void> deleteTurn(QString id) = 0;
    // Absent values are sent as nulls: they clear the turn's saved state on the server.
    virtual QCoro::Task<void> patchTurnSaved(QString id, std::optional<QString> savedGroupId,
        std::optional<QString> savedGroupName, std::optional<QString> savedUnitId)
        = 0;
};

} // namespace lexo
