/*
 * Turns QJsonValue nodes into C++ values without coercion: each decode function checks the JSON
 * type first and throws a JsonDecodingError when it does not fit. Errors from the scalar functions
 * start with an empty path, and callers that know the key or index prepend it as the exception
 * passes through them. JsonReader keeps the object whose keys are looked up, and requiredValue()
 * tells a missing key from a null one before required() decodes the value.
 */
#include "domain/json/JsonReader.h"

#include <cmath>
#include <limits>

namespace lexo::json {
namespace {

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

} // namespace

void throwTypeMismatch(QStringView expected, const QJsonValue &found)
{
    // Null gets its own kind here, so a null list element reports valueNotFound while a string in
    // place of a number reports typeMismatch.
    if (found.isNull() || found.isUndefined()) {
        throw JsonDecodingError(JsonDecodingError::Kind::valueNotFound,
            QString(u"Expected " % expected % u" but found " % jsonTypeName(found)));
    }
    throw JsonDecodingError(
        JsonDecodingError::Kind::typeMismatch, QString(u"Expected " % expected % u" but found " % jsonTypeName(found)));
}

void throwUnknownRawValue(const QString &enumName, const QString &raw)
{
    throw JsonDecodingError(
        JsonDecodingError::Kind::dataCorrupted, QString(u"Unknown " % enumName % u" raw value: " % raw));
}

QString decodeString(const QJsonValue &value)
{
    if (!value.isString())
        throwTypeMismatch(u"String", value);
    return value.toString();
}

bool decodeBool(const QJsonValue &value)
{
    if (!value.isBool())
        throwTypeMismatch(u"Bool", value);
    return value.toBool();
}

qint64 decodeInt(const QJsonValue &value)
{
    if (!value.isDouble())
        throwTypeMismatch(u"Int", value);
    // toInteger gives its default for a fraction or a value outside qint64; ask twice with different
    // defaults so that a real minimum is not mistaken for a failure.
    constexpr qint64 probe = std::numeric_limits<qint64>::min();
    const qint64 result = value.toInteger(probe);
    // For 1.5 the two calls give the minimum and 0, so it is refused; for a real minimum both give
    // the minimum and it passes.
    if (result == probe && value.toInteger(0) != probe) {
        throw JsonDecodingError(JsonDecodingError::Kind::typeMismatch,
            QString(u"Expected Int but found the number " % QString::number(value.toDouble())));
    }
    return result;
}

int decodeInt32(const QJsonValue &value)
{
    const qint64 wide = decodeInt(value);
    // The check has to come before the cast: 2147483648 fits qint64 but not int, and narrowing it
    // would give another number.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        throw JsonDecodingError(JsonDecodingError::Kind::typeMismatch,
            QString(u"Expected Int32 but found the number " % QString::number(wide)));
    }
    return int(wide);
}

double decodeDouble(const QJsonValue &value)
{
    if (!value.isDouble())
        throwTypeMismatch(u"Double", value);
    return value.toDouble();
}

QJsonObject decodeObject(const QJsonValue &value)
{
    if (!value.isObject())
        throwTypeMismatch(u"an object", value);
    return value.toObject();
}

QJsonArray decodeArray(const QJsonValue &value)
{
    if (!value.isArray())
        throwTypeMismatch(u"an array", value);
    return value.toArray();
}

QMap<QString, QString> decodeStringMap(const QJsonValue &value)
{
    const QJsonObject object = decodeObject(value);
    QMap<QString, QString> map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue entry = it.value();
        if (!entry.isString()) {
            JsonDecodingError error(
                entry.isNull() ? JsonDecodingError::Kind::valueNotFound : JsonDecodingError::Kind::typeMismatch,
                QString(u"Expected String but found " % jsonTypeName(entry)));
            // The entry's key goes on the path here, because callers further out know only the key
            // of the whole map.
            error.prependKey(it.key());
            throw error;
        }
        map.insert(it.key(), entry.toString());
    }
    return map;
}

} // namespace lexo::json

namespace lexo {

// decodeObject() throws from the initializer list, so no reader is constructed from a value that
// is not an object.
JsonReader::JsonReader(const QJsonValue &value)
    : m_object(json::decodeObject(value))
{
}

QJsonValue JsonReader::requiredValue(const char *key) const
{
    const auto it = m_object.constFind(QLatin1StringView(key));
    if (it == m_object.constEnd()) {
        JsonDecodingError error(
            JsonDecodingError::Kind::keyNotFound, QString(u"Missing required key \"" % QLatin1StringView(key) % u'"'));
        // The key is added here because required() calls this function before its try block, so
        // its catch does not see this error. Moving the call inside that block would put the key
        // on the path twice.
        error.prependKey(QLatin1StringView(key));
        throw error;
    }
    const QJsonValue value = it.value();
    if (value.isNull()) {
        JsonDecodingError error(JsonDecodingError::Kind::valueNotFound,
            QString(u"Null for required key \"" % QLatin1StringView(key) % u'"'));
        error.prependKey(QLatin1StringView(key));
        throw error;
    }
    return value;
}

} // namespace lexo
