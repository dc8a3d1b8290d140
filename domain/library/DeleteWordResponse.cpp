/*
 * Reads the answer to deleting a word; both keys are optional, and nothing here writes it back.
 */
#include "domain/library/DeleteWordResponse.h"

#include "domain/json/JsonReader.h"

namespace lexo {

DeleteWordResponse DeleteWordResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.optional<bool>("permanentlyDeleted"), r.optional<QString>("deletionReason") };
}

} // namespace lexo
