/*
 * Decodes the server's answer to an upload into the items it saved and the items it refused, each
 * tied to the uploaded item by its client id.
 */
#include "LexoServices/capture/MobileCaptureResponse.h"

#include "domain/json/JsonReader.h"

namespace lexo {

MobileCaptureResponse::SavedItem MobileCaptureResponse::SavedItem::fromJson(const QJsonValue &value)
{
    // Both ids are required, so an element without either fails to decode.
    const JsonReader r(value);
    QString clientId = r.required<QString>("clientId");
    QString unitId = r.required<QString>("unitId");
    std::optional<QString> dedupeCase = r.optional<QString>("dedupeCase");
    return { std::move(clientId), std::move(unitId), std::move(dedupeCase), r.optional<qint64>("mergedSenseCount") };
}

MobileCaptureResponse::FailedItem MobileCaptureResponse::FailedItem::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    QString clientId = r.required<QString>("clientId");
    return { std::move(clientId), r.optional<QString>("error") };
}

MobileCaptureResponse MobileCaptureResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // The lists are read separately, so a bad saved item empties that list but leaves the failed
    // items intact.
    return {
        r.lenient<QList<SavedItem>>("savedItems").value_or(QList<SavedItem>()),
        r.lenient<QList<FailedItem>>("failedItems").value_or(QList<FailedItem>()),
    };
}

} // namespace lexo
