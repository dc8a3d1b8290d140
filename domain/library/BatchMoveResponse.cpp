/*
 * Reads one optional integer count; a value that is not an object throws.
 */
#include "domain/library/BatchMoveResponse.h"

#include "domain/json/JsonReader.h"

namespace lexo {

BatchMoveResponse BatchMoveResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.optional<qint64>("movedCount") };
}

} // namespace lexo
