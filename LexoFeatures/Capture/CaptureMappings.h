#pragma once

#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "domain/capture/CaptureEntryPoint.h"
#include "domain/capture/CaptureTurnUpsertPayload.h"
#include "domain/capture/CaptureTurnWire.h"
#include "domain/capture/CaptureTurnWireSource.h"
#include "domain/capture/TranslateResult.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The conversions between the capture screen's turns and the backend's records.
class CaptureMappings {
public:
    CaptureMappings() = delete;

    // A new turn id: a random UUID, 36 characters, upper-case hexadecimal with hyphens.
    [[nodiscard]] static QString newTurnID();

    // A finished translation as a new, unsaved turn.
    [[nodiscard]] static CaptureTimelineItem newItem(const TranslateResult &result, QString id, qint64 createdAtMs);
    // A turn of the server's timeline or the cache. None when its client creation time is not a
    // finite number within 64 bits: it has no place in the timeline.
    [[nodiscard]] static std::optional<CaptureTimelineItem> item(const CaptureTurnWire &turn);
    // The turns as the timeline shows them: oldest first, equal times in the given order; turns
    // without a usable creation time left out and logged.
    [[nodiscard]] static QList<CaptureTimelineItem> sortedItems(const QList<CaptureTurnWire> &turns);
    // The body that records a new turn on the server.
    [[nodiscard]] static CaptureTurnUpsertPayload upsertPayload(const TranslateResult &result,
        const CaptureTimelineItem &item, CaptureTurnWireSource source, CaptureEntryPoint entryPoint);

    // A turn the server has not confirmed, as the cache keeps it (synced false).
    [[nodiscard]] static CaptureTurnWire unsyncedWire(const CaptureTurnUpsertPayload &payload);
    // The body that posts a cached, unconfirmed turn again.
    [[nodiscard]] static CaptureTurnUpsertPayload repostPayload(const CaptureTurnWire &turn);
    // Whole milliseconds toward zero; none when not finite or outside 64 bits.
    [[nodiscard]] static std::optional<qint64> wholeMilliseconds(double milliseconds);
};

} // namespace lexo
