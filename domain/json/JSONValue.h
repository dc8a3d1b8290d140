#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace lexo {

// Any JSON value: null, a Boolean, a number (read as a double), a string, an array or an object.
// QJsonValue is exactly that, implicitly shared and cheap to copy, so it stands in unchanged; a
// decoded value is never `Undefined`. Equality compares numbers as doubles and containers deeply.
using JSONValue = QJsonValue;

// The text of a string value; none for every other kind.
[[nodiscard]] inline std::optional<QString> stringValue(const JSONValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The elements of an array value; none for every other kind.
[[nodiscard]] inline std::optional<QJsonArray> arrayValue(const JSONValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

} // namespace lexo
