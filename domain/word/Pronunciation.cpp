/*
 * Builds the two forms of a pronunciation and codes each as a bare JSON value. The kind decides
 * which of the two stored members counts; the factories leave the other empty, so comparing all
 * members stays meaningful.
 */
#include "domain/word/Pronunciation.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

Pronunciation::Pronunciation(Kind kind, QString text, QMap<QString, QString> texts)
    : m_kind(kind)
    , m_text(std::move(text))
    , m_texts(std::move(texts))
{
}

Pronunciation Pronunciation::string(QString text)
{
    return { Kind::string, std::move(text), {} };
}

Pronunciation Pronunciation::stringMap(QMap<QString, QString> texts)
{
    return { Kind::stringMap, {}, std::move(texts) };
}

std::optional<Pronunciation> Pronunciation::fromMapOrText(
    const std::optional<QMap<QString, QString>> &map, const std::optional<QString> &text)
{
    // An empty map counts as no map: with {} and the text "kæt" the result is the text form.
    if (map && !map->isEmpty())
        return stringMap(*map);
    if (text && !text->isEmpty())
        return string(*text);
    return std::nullopt;
}

Pronunciation Pronunciation::fromJson(const QJsonValue &value)
{
    if (value.isObject()) {
        // The decoding error is caught so that an object with a non-string value ends in the same
        // message as a number or null.
        try {
            return stringMap(json::decodeStringMap(value));
        } catch (const JsonDecodingError &) {
            // Not an object of strings; falls through to the type error below.
        }
    } else if (value.isString()) {
        return string(value.toString());
    }
    throw JsonDecodingError(JsonDecodingError::Kind::typeMismatch, QStringLiteral("Wrong type for Pronunciation"));
}

QJsonValue Pronunciation::toJson() const
{
    // The kind is tested rather than the text, since a text form may itself be empty.
    if (m_kind == Kind::string)
        return m_text;
    return json::encodeStringMap(m_texts);
}

// Must choose the form as toJson does, or the two outputs would differ.
void Pronunciation::appendJson(QByteArray &out) const
{
    if (m_kind == Kind::string)
        json::appendString(out, m_text);
    else
        json::appendStringMap(out, m_texts);
}

} // namespace lexo
