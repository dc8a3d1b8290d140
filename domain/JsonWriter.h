#pragma once

#include "domain/RawEnum.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <type_traits>

namespace lexo {

// The strict JSON kit, writing side: required fields always, optional ones only when present (never
// null), enums as their raw text, records through their toJson().
namespace json {

[[nodiscard]] QJsonObject encodeStringMap(const QMap<QString, QString> &map);

template <typename T> [[nodiscard]] QJsonValue encode(const T &value)
{
    if constexpr (
        std::is_same_v<T,
            QString> || std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, QJsonValue> || std::is_same_v<T, QJsonObject>)
        return QJsonValue(value);
    else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, int>)
        return QJsonValue(qint64(value));
    else if constexpr (std::is_same_v<T, QMap<QString, QString>>)
        return encodeStringMap(value);
    else if constexpr (std::is_enum_v<T>)
        return rawValue(value);
    else
        return value.toJson();
}

template <typename T> [[nodiscard]] QJsonValue encode(const QList<T> &list)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(encode(element));
    return array;
}

} // namespace json

// Builds one JSON object. Keys are Latin-1 literals.
class JsonWriter {
public:
    template <typename T> void write(const char *key, const T &value)
    {
        m_object.insert(QLatin1StringView(key), json::encode(value));
    }

    template <typename T> void write(const char *key, const std::optional<T> &value)
    {
        if (value)
            write(key, *value);
    }

    [[nodiscard]] QJsonObject take() { return std::move(m_object); }

private:
    QJsonObject m_object;
};

} // namespace lexo
