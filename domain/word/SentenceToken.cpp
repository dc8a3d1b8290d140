/*
 * Converts one sentence word between JSON and the struct; all six keys are read as required, so
 * none has an optional form.
 */
#include "domain/word/SentenceToken.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

SentenceToken SentenceToken::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Filled by position, British before American in each pair; exchanging a pair would still
    // compile and swap the accents.
    return {
        r.required<QString>("ipaGB"),
        r.required<QString>("ipaUS"),
        r.required<bool>("linkGB"),
        r.required<bool>("linkUS"),
        r.required<bool>("stressed"),
        r.required<QString>("word"),
    };
}

void SentenceToken::writeJson(JsonWriter &w) const
{
    w.write("ipaGB", ipaGB);
    w.write("ipaUS", ipaUS);
    w.write("linkGB", linkGB);
    w.write("linkUS", linkUS);
    w.write("stressed", stressed);
    w.write("word", word);
}

QJsonObject SentenceToken::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
