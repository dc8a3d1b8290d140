#pragma once

#include "domain/core/RawEnum.h"
#include "domain/json/JsonDecodingError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <type_traits>

namespace lexo {

// The strict JSON kit, reading side. Rules shared by every record:
// - a required key must be present with a value of its type (absent: keyNotFound, null: valueNotFound);
// - an optional key may be absent or null (both none); a present value of another type fails;
// - keys a record does not read are ignored;
// - Bool only from true/false, Int only from integral numbers in range, Double from any number;
// - an array fails as a whole when one element fails;
// - raw-value enums match their raw texts exactly ("Unknown <Enum> raw value: <text>" otherwise).
// Failures carry the path of the failing value; enclosing readers add their key or index on the way out.
namespace json {

[[nodiscard]] QString decodeString(const QJsonValue &value);
[[nodiscard]] bool decodeBool(const QJsonValue &value);
[[nodiscard]] qint64 decodeInt(const QJsonValue &value);
[[nodiscard]] int decodeInt32(const QJsonValue &value);
[[nodiscard]] double decodeDouble(const QJsonValue &value);
[[nodiscard]] QJsonObject decodeObject(const QJsonValue &value);
[[nodiscard]] QJsonArray decodeArray(const QJsonValue &value);
// A JSON object whose values are all strings.
[[nodiscard]] QMap<QString, QString> decodeStringMap(const QJsonValue &value);

[[noreturn]] void throwTypeMismatch(QStringView expected, const QJsonValue &found);
[[noreturn]] void throwUnknownRawValue(const QString &enumName, const QString &raw);

template <typename T> [[nodiscard]] T decode(const QJsonValue &value);

template <typename E> [[nodiscard]] E decodeEnum(const QJsonValue &value)
{
    QString raw = decodeString(value);
    // An enum whose wire form is matched without regard to case says so in its RawEnum.
    if constexpr (requires { RawEnum<E>::decodesLowerCased; })
        raw = raw.toLower();
    if (const std::optional<E> e = fromRawValue<E>(raw))
        return *e;
    throwUnknownRawValue(rawEnumName<E>(), raw);
}

template <typename T> [[nodiscard]] QList<T> decodeList(const QJsonValue &value)
{
    const QJsonArray array = decodeArray(value);
    QList<T> list;
    list.reserve(array.size());
    qsizetype index = 0;
    try {
        for (; index < array.size(); ++index)
            list.append(decode<T>(array.at(index)));
    } catch (JsonDecodingError &error) {
        error.prependIndex(index);
        throw;
    }
    return list;
}

template <typename T> struct IsQList : std::false_type {
};
template <typename T> struct IsQList<QList<T>> : std::true_type {
    using Element = T;
};

template <typename T> T decode(const QJsonValue &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return decodeString(value);
    else if constexpr (std::is_same_v<T, bool>)
        return decodeBool(value);
    else if constexpr (std::is_same_v<T, qint64>)
        return decodeInt(value);
    else if constexpr (std::is_same_v<T, int>)
        return decodeInt32(value);
    else if constexpr (std::is_same_v<T, double>)
        return decodeDouble(value);
    else if constexpr (std::is_same_v<T, QJsonValue>)
        return value;
    else if constexpr (std::is_same_v<T, QMap<QString, QString>>)
        return decodeStringMap(value);
    else if constexpr (IsQList<T>::value)
        return decodeList<typename IsQList<T>::Element>(value);
    else if constexpr (std::is_enum_v<T>)
        return decodeEnum<T>(value);
    else
        return T::fromJson(value);
}

} // namespace json

// Reads the fields of one JSON object. Keys are Latin-1 literals.
class JsonReader {
public:
    // Anything but an object fails with a type mismatch.
    explicit JsonReader(const QJsonValue &value);

    template <typename T> [[nodiscard]] T required(const char *key) const
    {
        const QJsonValue value = requiredValue(key);
        try {
            return json::decode<T>(value);
        } catch (JsonDecodingError &error) {
            error.prependKey(QLatin1StringView(key));
            throw;
        }
    }

    template <typename T> [[nodiscard]] std::optional<T> optional(const char *key) const
    {
        const QJsonValue value = m_object.value(QLatin1StringView(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        try {
            return json::decode<T>(value);
        } catch (JsonDecodingError &error) {
            error.prependKey(QLatin1StringView(key));
            throw;
        }
    }

    // For records that never fail: absent, null or undecodable all give none.
    template <typename T> [[nodiscard]] std::optional<T> lenient(const char *key) const
    {
        try {
            return optional<T>(key);
        } catch (const JsonDecodingError &) {
            return std::nullopt;
        }
    }

    [[nodiscard]] const QJsonObject &object() const { return m_object; }

private:
    [[nodiscard]] QJsonValue requiredValue(const char *key) const;

    QJsonObject m_object;
};

} // namespace lexo
