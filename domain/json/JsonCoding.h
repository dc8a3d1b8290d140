#pragma once

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <optional>

namespace lexo {

// Whole-document conveniences over the kit. Every value here goes through json::decode / json::encode,
// so records, lists of records and string maps all work.
namespace json {

// Parses JSON bytes into one value (any JSON value at the top, not only objects and arrays).
// Malformed text, and nesting deeper than the parser allows, fail with dataCorrupted.
[[nodiscard]] QJsonValue parseData(const QByteArray &data);
// The UTF-8 bytes of text that must be representable in `encoding`; otherwise dataCorrupted with
// "JSONDecoding error 0".
[[nodiscard]] QByteArray textData(const QString &text, QStringConverter::Encoding encoding);
[[nodiscard]] QByteArray serialize(const QJsonValue &value);
// Reads JSON bytes in `encoding` as text; none when they are not valid text in it.
[[nodiscard]] std::optional<QString> dataText(const QByteArray &data, QStringConverter::Encoding encoding);
// The bytes of a file (a path or a ":/" resource); a file that cannot be read throws
// PersistenceError::readFailed.
[[nodiscard]] QByteArray readFile(const QString &path);

} // namespace json

template <typename T> [[nodiscard]] T fromJsonData(const QByteArray &data)
{
    return json::decode<T>(json::parseData(data));
}

template <typename T>
[[nodiscard]] T fromJsonText(const QString &text, QStringConverter::Encoding encoding = QStringConverter::Utf8)
{
    return fromJsonData<T>(json::textData(text, encoding));
}

template <typename T> [[nodiscard]] T fromJsonFile(const QString &path)
{
    return fromJsonData<T>(json::readFile(path));
}

// Compact UTF-8 JSON, written straight to text (no QJsonDocument in between).
template <typename T> [[nodiscard]] QByteArray toJsonData(const T &value)
{
    QByteArray data;
    data.reserve(1024); // most records fit; growing from empty costs more than the encoding
    json::append(data, value);
    return data;
}

template <typename T>
[[nodiscard]] std::optional<QString> toJsonText(
    const T &value, QStringConverter::Encoding encoding = QStringConverter::Utf8)
{
    return json::dataText(toJsonData(value), encoding);
}

} // namespace lexo
