/*
 * Copies a string map into a JSON object; an empty map gives an empty object.
 */
#include "domain/JsonWriter.h"

namespace lexo::json {

QJsonObject encodeStringMap(const QMap<QString, QString> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace lexo::json
