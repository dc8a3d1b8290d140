/*
 * Converts one translated sense between JSON and the struct, with both keys required.
 */
#include "domain/word/TranslationMeaning.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

TranslationMeaning TranslationMeaning::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Both are strings filled by position, so the part of speech must stay first.
    return { r.required<QString>("partOfSpeech"), r.required<QString>("translation") };
}

void TranslationMeaning::writeJson(JsonWriter &w) const
{
    w.write("partOfSpeech", partOfSpeech);
    w.write("translation", translation);
}

QJsonObject TranslationMeaning::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
