/*
 * Reads four optional fields; an absent or null one stays empty, while one of another JSON type
 * throws.
 */
#include "domain/library/AddWordResponse.h"

#include "domain/json/JsonReader.h"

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
