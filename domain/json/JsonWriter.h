#pragma once

#include "domain/core/RawEnum.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <type_traits>

namespace lexo {

class JsonWriter;

// A record that writes its members through a JsonWriter (and so can be written straight to text).
template <typename T>
concept WritesJson = requires(const T &record, JsonWriter &writer)
{
    record.writeJson(writer);
};
// A value that is not an object and appends its own JSON text.
template <typename T>
concept AppendsJson = requires(const T &value, QByteArray &out)
{
    value.appendJson(out);
};

// The strict JSON kit, writing side: required fields always, optional ones only when present (never
// null), enums as their raw text, records through their toJson() / writeJson().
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

// Compact JSON text appended to `out`, as QJsonDocument writes it (UTF-8, integral numbers without a
// fraction, non-finite numbers as null); object members come in the order they are written.
void appendString(QByteArray &out, QStringView text);
void appendNumber(QByteArray &out, double number);
void appendInteger(QByteArray &out, qint64 number);
void appendValue(QByteArray &out, const QJsonValue &value);
void appendStringMap(QByteArray &out, const QMap<QString, QString> &map);
template <typename T> void append(QByteArray &out, const T &value);
template <typename T> void append(QByteArray &out, const QList<T> &list);

} // namespace json

// Writes one JSON object's members. Keys are Latin-1 literals. By default it builds a QJsonObject
// (take()); on a text buffer it appends `"key":value` members to it directly.
class JsonWriter {
public:
    JsonWriter() = default;
    explicit JsonWriter(QByteArray &text)
        : m_text(&text)
    {
    }

    template <typename T> void write(const char *key, const T &value)
    {
        if (m_text) {
            writeKey(key);
            json::append(*m_text, value);
        } else {
            m_object.insert(QLatin1StringView(key), json::encode(value));
        }
    }

    template <typename T> void write(const char *key, const std::optional<T> &value)
    {
        if (value)
            write(key, *value);
    }

    [[nodiscard]] QJsonObject take() { return std::move(m_object); }

    // The object a record writes: the body of its toJson().
    template <WritesJson T> [[nodiscard]] static QJsonObject objectOf(const T &record)
    {
        JsonWriter writer;
        record.writeJson(writer);
        return writer.take();
    }

private:
    void writeKey(const char *key);

    QJsonObject m_object;
    QByteArray *m_text = nullptr;
    bool m_first = true;
};

namespace json {

template <typename T> void append(QByteArray &out, const T &value)
{
    if constexpr (std::is_same_v<T, QString>)
        appendString(out, value);
    else if constexpr (std::is_same_v<T, bool>)
        out.append(value ? "true" : "false");
    else if constexpr (std::is_same_v<T, double>)
        appendNumber(out, value);
    else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, int>)
        appendInteger(out, value);
    else if constexpr (std::is_same_v<T, QJsonValue>)
        appendValue(out, value);
    else if constexpr (std::is_same_v<T, QJsonObject>)
        appendValue(out, QJsonValue(value));
    else if constexpr (std::is_same_v<T, QMap<QString, QString>>)
        appendStringMap(out, value);
    else if constexpr (std::is_enum_v<T>)
        appendString(out, rawView(value));
    else if constexpr (AppendsJson<T>)
        value.appendJson(out);
    else if constexpr (WritesJson<T>) {
        out.append('{');
        JsonWriter writer(out);
        value.writeJson(writer);
        out.append('}');
    } else {
        appendValue(out, QJsonValue(value.toJson()));
    }
}

template <typename T> void append(QByteArray &out, const QList<T> &list)
{
    out.append('[');
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out.append(',');
        append(out, list.at(i));
    }
    out.append(']');
}

} // namespace json

} // namespace lexo
