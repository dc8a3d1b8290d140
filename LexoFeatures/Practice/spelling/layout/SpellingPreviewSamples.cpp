/*
 * Loads sample words with their details from a JSON resource and hands them out by content type.
 * The first call of sample() fills a static map through load(); later calls only look in that map.
 * Each entry consists of a required library word and a detail object with optional fields, and a
 * read or decode error leaves the whole map empty.
 */
#include "LexoFeatures/Practice/spelling/layout/SpellingPreviewSamples.h"

#include "domain/errors/LexoError.h"
#include "domain/json/JsonCoding.h"
#include "domain/json/JsonReader.h"

namespace lexo {

namespace {

// A missing list becomes an empty list, while a missing text is passed on as unset.
CaptureDetail spellingPreviewDetail(const QJsonValue &value)
{
    const JsonReader r(value);
    CaptureDetail detail;
    detail.exampleSentence = r.optional<QString>("exampleSentence");
    detail.exampleSentenceTranslation = r.optional<QString>("exampleSentenceTranslation");
    detail.collocations = r.optional<QStringList>("collocations").value_or(QStringList());
    detail.synonyms = r.optional<QStringList>("synonyms").value_or(QStringList());
    detail.etymology = r.optional<QString>("etymology");
    detail.usageNotes = r.optional<QString>("usageNotes");
    detail.learnerTraps = r.optional<QList<LearnerTrap>>("learnerTraps").value_or(QList<LearnerTrap>());
    detail.grammarPattern = r.optional<QString>("grammarPattern");
    detail.similarPhrases = r.optional<QList<SimilarPhrase>>("similarPhrases").value_or(QList<SimilarPhrase>());
    detail.pronunciationTips = r.optional<QString>("pronunciationTips");
    detail.variations = r.optional<QString>("variations");
    return detail;
}

SpellingPreviewSamples::Sample spellingPreviewSample(const QJsonValue &value)
{
    const JsonReader r(value);
    // The detail value itself must be present, even though its fields may all be missing.
    return { r.required<LibraryWordResponse>("entry"), spellingPreviewDetail(r.required<QJsonValue>("detail")) };
}

} // namespace

QMap<DetailContentType, SpellingPreviewSamples::Sample> SpellingPreviewSamples::load(const QString &path)
{
    // Both exception types end in an empty map, so callers see missing samples rather than an
    // exception.
    try {
        const JsonReader r(json::parseData(json::readFile(path)));
        // Every entry decodes before any is kept: one bad entry discards the three.
        const Sample word = spellingPreviewSample(r.required<QJsonValue>("word"));
        const Sample phrase = spellingPreviewSample(r.required<QJsonValue>("phrase"));
        const Sample sentence = spellingPreviewSample(r.required<QJsonValue>("sentence"));
        return { { DetailContentType::word, word }, { DetailContentType::phrase, phrase },
            { DetailContentType::sentence, sentence } };
    } catch (const LexoError &) {
        return {};
    } catch (const JsonDecodingError &) {
        return {};
    }
}

std::optional<SpellingPreviewSamples::Sample> SpellingPreviewSamples::sample(DetailContentType type)
{
    // Initialised once, on the first call, so a failed load is kept as well: the map then stays
    // empty and each later call returns none.
    static const QMap<DetailContentType, Sample> samples = load(resourcePath);
    const auto found = samples.constFind(type);
    if (found == samples.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace lexo
