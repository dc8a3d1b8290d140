/*
 * Reads two independent optional counts; each must be an integral number unless absent or null.
 */
#include "domain/library/BatchRemoveResponse.h"

#include "domain/json/JsonReader.h"

namespace lexo {

BatchRemoveResponse BatchRemoveResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.optional<qint64>("removedCount"), r.optional<qint64>("permanentlyDeleted") };
}

} // namespace lexo
