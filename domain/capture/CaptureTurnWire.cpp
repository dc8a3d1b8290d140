/*
 * Converts a capture timeline turn to and from JSON, both for the backend's record and for the
 * locally cached form that carries two extra library fields. Decoding reads the fields one by one
 * and fails if a required one is missing. Encoding lists the same keys in the same order through
 * writeJson.
 */
#include "domain/capture/CaptureTurnWire.h"

#include "domain/json/JsonReader.h"
#include "domain/json/JsonWriter.h"

namespace lexo {

CaptureTurnWire CaptureTurnWire::fromJson(const QJsonValue &value)
{
    const JsonReader r(value);
    // This is aggregate initialization: values go to members in the header's declaration order,
    // not by name. Many neighbours are optional strings, so exchanging partOfSpeech and platform,
    // for example, would compile and mix up the data. A new member needs its read at the matching
    // position, and a line in writeJson as well.
    return {
        r.optional<RecordStringUnknown>("cachedDetail"),
        r.required<double>("clientCreatedAt"),
        r.required<QString>("clientId"),
        r.optional<PreviewContentType>("contentType"),
        r.optional<QString>("entryPoint"),
        r.optional<LongmanFrequency>("frequency"),
        r.required<QString>("id"),
        r.optional<QString>("lemma"),
        r.optional<QList<TranslationMeaning>>("meanings"),
        r.optional<QString>("partOfSpeech"),
        r.optional<QString>("platform"),
        r.optional<QString>("primaryTranslation"),
        r.optional<QString>("pronunciation"),
        r.optional<QMap<QString, QString>>("pronunciationMap"),
        r.optional<QString>("savedGroupId"),
        r.optional<QString>("savedGroupName"),
        r.optional<QString>("savedUnitId"),
        r.optional<QString>("scenario"),
        r.optional<QList<SentenceToken>>("sentenceTokens"),
        r.required<double>("serverCreatedAt"),
        r.required<CaptureTurnWireSource>("source"),
        r.optional<QList<StressToken>>("stressTokens"),
        r.required<bool>("synced"),
        r.optional<QList<LexiconTag>>("tags"),
        r.required<QString>("translation"),
        r.required<double>("updatedAt"),
        r.required<QString>("word"),
        r.optional<QString>("alreadyInLibraryGroupName"),
        r.optional<QString>("alreadyInLibraryGroupId"),
    };
}

// Writes into a writer supplied by the caller, so the turn's keys can be added without building a
// separate object first.
void CaptureTurnWire::writeJson(JsonWriter &w) const
{
    w.write("cachedDetail", cachedDetail);
    w.write("clientCreatedAt", clientCreatedAt);
    w.write("clientId", clientId);
    w.write("contentType", contentType);
    w.write("entryPoint", entryPoint);
    w.write("frequency", frequency);
    w.write("id", id);
    w.write("lemma", lemma);
    w.write("meanings", meanings);
    w.write("partOfSpeech", partOfSpeech);
    w.write("platform", platform);
    w.write("primaryTranslation", primaryTranslation);
    w.write("pronunciation", pronunciation);
    w.write("pronunciationMap", pronunciationMap);
    w.write("savedGroupId", savedGroupId);
    w.write("savedGroupName", savedGroupName);
    w.write("savedUnitId", savedUnitId);
    w.write("scenario", scenario);
    w.write("sentenceTokens", sentenceTokens);
    w.write("serverCreatedAt", serverCreatedAt);
    w.write("source", source);
    w.write("stressTokens", stressTokens);
    w.write("synced", synced);
    w.write("tags", tags);
    w.write("translation", translation);
    w.write("updatedAt", updatedAt);
    w.write("word", word);
    // These two belong to the local cache; leaving them out would lose the group's name and id
    // when a cached turn is written and read back.
    w.write("alreadyInLibraryGroupName", alreadyInLibraryGroupName);
    w.write("alreadyInLibraryGroupId", alreadyInLibraryGroupId);
}

QJsonObject CaptureTurnWire::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
