/*
 * Keeps the tag preferences of words, phrases and sentences as one JSON text. The decoder parses
 * the text once, then tries the object with three lists, then the older single list, and settles
 * on the empty value when neither fits.
 */
#include "domain/word/CardTagPrefsByType.h"

#include "domain/json/JsonCoding.h"

namespace lexo {

const CardTagPrefsByType &CardTagPrefsByType::empty()
{
    static const CardTagPrefsByType value;
    return value;
}

CardTagPrefsByType CardTagPrefsByType::fromLegacy(const QList<CardTagPref> &prefs)
{
    // The members stand in the order phrase, sentence, word, so the older list lands in word and
    // the other two stay empty.
    return { {}, {}, prefs };
}

QString CardTagPrefsByType::jsonString() const
{
    return QString::fromUtf8(toJsonData(*this));
}

CardTagPrefsByType CardTagPrefsByType::decode(const QString &json)
{
    if (json.isEmpty() || json == u"{}")
        return empty();
    QJsonValue value;
    try {
        value = json::parseData(json.toUtf8());
    } catch (const JsonDecodingError &) {
        return empty();
    }
    try {
        // All three keys are required, so an object holding only "word" does not keep that list:
        // it fails here, is no list either, and ends as the empty value.
        return fromJson(value);
    } catch (const JsonDecodingError &) {
    }
    try {
        return fromLegacy(json::decode<QList<CardTagPref>>(value));
    } catch (const JsonDecodingError &) {
    }
    return empty();
}

CardTagPrefsByType CardTagPrefsByType::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    return { r.required<QList<CardTagPref>>("phrase"), r.required<QList<CardTagPref>>("sentence"),
        r.required<QList<CardTagPref>>("word") };
}

void CardTagPrefsByType::writeJson(JsonWriter &w) const
{
    w.write("phrase", phrase);
    w.write("sentence", sentence);
    w.write("word", word);
}

QJsonObject CardTagPrefsByType::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
