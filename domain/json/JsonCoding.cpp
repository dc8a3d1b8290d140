#include "domain/json/JsonCoding.h"

#include "domain/errors/PersistenceError.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QStringEncoder>

namespace lexo::json {
namespace {

[[noreturn]] void throwMalformed(const QJsonParseError &error)
{
    throw JsonDecodingError(
        JsonDecodingError::Kind::dataCorrupted, QString(u"The given data was not valid JSON: " % error.errorString()));
}

// True unless the first non-blank byte starts a bare value (empty input goes to the parser as is).
bool startsWithContainerOrNothing(const QByteArray &data)
{
    for (const char c : data) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        return c == '{' || c == '[';
    }
    return true;
}

} // namespace

QJsonValue parseData(const QByteArray &input)
{
    // One leading UTF-8 byte-order mark is skipped, as Qt's parser does for a document.
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    const QByteArray data = input.startsWith(byteOrderMark) ? input.mid(byteOrderMark.size()) : input;
    QJsonParseError error {};
    if (startsWithContainerOrNothing(data)) {
        const QJsonDocument document = QJsonDocument::fromJson(data, &error);
        if (error.error != QJsonParseError::NoError)
            throwMalformed(error);
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // The parser only takes an object or an array at the top; a bare value is read as the one
    // element of an array.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray('[' + data + ']'), &error);
    if (error.error != QJsonParseError::NoError)
        throwMalformed(error);
    const QJsonArray array = document.array();
    if (array.size() != 1) {
        throw JsonDecodingError(JsonDecodingError::Kind::dataCorrupted,
            QStringLiteral("The given data was not valid JSON: not a single value"));
    }
    return array.first();
}

QByteArray textData(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    const QByteArray encoded = encoder.encode(text);
    if (encoder.hasError())
        throw JsonDecodingError(JsonDecodingError::Kind::dataCorrupted, QStringLiteral("JSONDecoding error 0"));
    Q_UNUSED(encoded);
    return text.toUtf8();
}

QByteArray serialize(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A bare value: written as the one element of an array, then unwrapped.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QString> dataText(const QByteArray &data, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PersistenceError::readFailed(file.errorString());
    return file.readAll();
}

} // namespace lexo::json
