/*
 * Builds the upload form of a captured translation and writes it as JSON. The constructor settles
 * the fallbacks and converts enums, dates and meanings into plain values, so writing just passes
 * the finished fields on. Optional fields stay absent until the card supplies them, while the
 * basic texts have a value from the start.
 */
#include "LexoServices/capture/MobileCaptureItem.h"

#include "domain/json/JsonWriter.h"

#include <QUuid>

namespace lexo {

namespace {

// Maps the app's content type to the upper-case word used in the upload. There is no default case,
// so a compiler can warn when a new enum value is not handled.
QString uploadedContentType(PreviewContentType type)
{
    switch (type) {
    case PreviewContentType::word:
        return QStringLiteral("WORD");
    case PreviewContentType::phrase:
        return QStringLiteral("PHRASE");
    case PreviewContentType::sentence:
        return QStringLiteral("SENTENCE");
    }
    // Reached only by a value outside the enum, which is undefined behaviour in a release build.
    Q_UNREACHABLE();
}

} // namespace

void MobileCaptureItem::Meaning::writeJson(JsonWriter &w) const
{
    w.write("partOfSpeech", partOfSpeech);
    w.write("translation", translation);
}

QJsonObject MobileCaptureItem::Meaning::toJson() const
{
    return JsonWriter::objectOf(*this);
}

MobileCaptureItem::MobileCaptureItem(QString originalText, QString translation, std::optional<QString> pronunciation,
    std::optional<QString> partOfSpeech, std::optional<QString> scenario, const QDateTime &createdAt,
    std::optional<PreviewContentType> contentType, const std::optional<QList<TranslationMeaning>> &meanings,
    std::optional<LongmanFrequency> frequency, std::optional<QString> lemma,
    std::optional<QList<StressToken>> stressTokens, std::optional<QList<SentenceToken>> sentenceTokens)
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower())
    , originalText(std::move(originalText))
    , translation(std::move(translation))
    , pronunciation(pronunciation.value_or(QString()))
    , partOfSpeech(partOfSpeech.value_or(QString()))
    , createdAt(createdAt.toMSecsSinceEpoch())
    , lemma(std::move(lemma))
    , stressTokens(std::move(stressTokens))
    , sentenceTokens(std::move(sentenceTokens))
{
    // An empty scenario counts as missing. With scenario "" and part of speech "noun" the result
    // is "noun"; with neither it is "general". The second test reads the member, already filled by
    // the initialiser list, where a missing part of speech has become empty text.
    if (scenario && !scenario->isEmpty())
        this->scenario = *scenario;
    else if (!this->partOfSpeech.isEmpty())
        this->scenario = this->partOfSpeech;
    else
        this->scenario = QStringLiteral("general");
    if (contentType)
        this->contentType = uploadedContentType(*contentType);
    // A list that is present but empty stays present and empty; it does not turn into an absent
    // one.
    if (meanings) {
        QList<Meaning> senses;
        senses.reserve(meanings->size());
        // Of each meaning, the part of speech and the translation are carried over.
        for (const TranslationMeaning &meaning : *meanings)
            senses.append({ meaning.partOfSpeech, meaning.translation });
        this->meanings = std::move(senses);
    }
    if (frequency)
        this->frequency = rawValue(*frequency);
}

void MobileCaptureItem::writeJson(JsonWriter &w) const
{
    w.write("id", id);
    w.write("originalText", originalText);
    w.write("translation", translation);
    w.write("pronunciation", pronunciation);
    w.write("partOfSpeech", partOfSpeech);
    w.write("scenario", scenario);
    w.write("createdAt", createdAt);
    w.write("contentType", contentType);
    w.write("meanings", meanings);
    w.write("frequency", frequency);
    w.write("lemma", lemma);
    w.write("stressTokens", stressTokens);
    w.write("sentenceTokens", sentenceTokens);
}

QJsonObject MobileCaptureItem::toJson() const
{
    return JsonWriter::objectOf(*this);
}

} // namespace lexo
