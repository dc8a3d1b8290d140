/*
 * Converts an incomplete translation to and from JSON. Decoding tolerates missing or mistyped
 * fields so that one bad field does not cost the others, while encoding goes through writeJson
 * with the same keys.
 */
#include "domain/capture/TranslatePartial.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

TranslatePartial TranslatePartial::fromJson(const QJsonValue &value)
{
    // Handles null, arrays and scalars before a reader is built for them.
    if (!value.isObject())
        return {};
    const JsonReader r(value);
    // Each field is judged separately: {"word": "run", "translation": 5} gives the word "run" and
    // no translation. Values are matched to members by position, so keep the header's order.
    return {
        r.lenient<QString>("content"),
        r.lenient<PreviewContentType>("contentType"),
        r.lenient<QString>("detectedLanguage"),
        r.lenient<LongmanFrequency>("frequency"),
        r.lenient<QList<TranslationMeaning>>("meanings"),
        r.lenient<QString>("partOfSpeech"),
        r.lenient<QString>("primaryTranslation"),
        r.lenient<QString>("pronunciation"),
        r.lenient<QMap<QString, QString>>("pronunciationMap"),
        r.lenient<QString>("scenario"),
        r.lenient<QString>("translation"),
        r.lenient<QString>("word"),
    };
}

void TranslatePartial::writeJson(JsonWriter &w) const
{
    w.write("content", content);
    w.write("contentType", contentType);
    w.write("detectedLanguage", detectedLanguage);
    w.write("frequency", frequency);
    w.write("meanings", meanings);
    w.write("partOfSpeech", partOfSpeech);
    w.write("primaryTranslation", primaryTranslation);
    w.write("pronunciation", pronunciation);
    w.write("pronunciationMap", pronunciationMap);
    w.write("scenario", scenario);
    w.write("translation", translation);
    w.write("word", word);
}

QJsonObject TranslatePartial::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
