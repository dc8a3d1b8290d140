/*
 * Converts a finished translation to and from JSON. Unlike the partial form, decoding is strict: a
 * missing required field fails the whole result, so callers never get a half-filled one. Encoding
 * passes through writeJson, which mirrors the keys and order of the reads.
 */
#include "domain/capture/TranslateResult.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

TranslateResult TranslateResult::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // Values fill the members in declaration order. Six are required: content, partOfSpeech,
    // pronunciation, source, translation and word. An empty string still counts as present, so
    // {"pronunciation": ""} satisfies that field, while leaving the key out does not.
    return {
        r.optional<QString>("alreadyInLibraryGroupName"),
        r.required<QString>("content"),
        r.optional<PreviewContentType>("contentType"),
        r.optional<QString>("detectedLanguage"),
        r.optional<LongmanFrequency>("frequency"),
        r.optional<QString>("lemma"),
        r.optional<QList<TranslationMeaning>>("meanings"),
        r.required<QString>("partOfSpeech"),
        r.optional<QString>("primaryTranslation"),
        r.required<QString>("pronunciation"),
        r.optional<QMap<QString, QString>>("pronunciationMap"),
        r.optional<double>("responseTime"),
        r.optional<QString>("scenario"),
        r.optional<QList<SentenceToken>>("sentenceTokens"),
        r.required<TranslateResultSource>("source"),
        r.optional<QList<StressToken>>("stressTokens"),
        r.optional<QList<LexiconTag>>("tags"),
        r.required<QString>("translation"),
        r.required<QString>("word"),
    };
}

// Adds the fields to the caller's writer; a member added to the struct needs a line here and a
// read in fromJson, or it is lost on a round trip.
void TranslateResult::writeJson(JsonWriter &w) const
{
    w.write("alreadyInLibraryGroupName", alreadyInLibraryGroupName);
    w.write("content", content);
    w.write("contentType", contentType);
    w.write("detectedLanguage", detectedLanguage);
    w.write("frequency", frequency);
    w.write("lemma", lemma);
    w.write("meanings", meanings);
    w.write("partOfSpeech", partOfSpeech);
    w.write("primaryTranslation", primaryTranslation);
    w.write("pronunciation", pronunciation);
    w.write("pronunciationMap", pronunciationMap);
    w.write("responseTime", responseTime);
    w.write("scenario", scenario);
    w.write("sentenceTokens", sentenceTokens);
    w.write("source", source);
    w.write("stressTokens", stressTokens);
    w.write("tags", tags);
    w.write("translation", translation);
    w.write("word", word);
}

QJsonObject TranslateResult::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
