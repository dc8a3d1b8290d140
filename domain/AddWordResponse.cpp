/*
 * Builds the record from four optional fields, passed by position, so their order must match the
 * record's.
 */
#include "domain/AddWordResponse.h"

#include "domain/JsonReader.h"

namespace lexo {

AddWordResponse AddWordResponse::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return {
        r.optional<bool>("added"),
        r.optional<bool>("moved"),
        r.optional<bool>("alreadyExists"),
        r.optional<QString>("fromGroupId"),
    };
}

} // namespace lexo
