/*
 * Turns the mostly optional fields of a turn into the values the card controls draw. Each method
 * reads only the item and changes nothing, so they can be called in any order.
 */
#include "LexoFeatures/Capture/CaptureTimelineItem.h"

#include "LexoCards/LexoCards.h"
#include "domain/core/RawEnum.h"

namespace lexo {

QList<LexoGlossMeaning> CaptureTimelineItem::glossMeanings() const
{
    QList<LexoGlossMeaning> lines;
    if (!meanings)
        return lines;
    lines.reserve(meanings->size());
    for (const TranslationMeaning &meaning : *meanings)
        lines.append({ meaning.translation, meaning.partOfSpeech });
    return lines;
}

LexoGlossContentType CaptureTimelineItem::glossContentType() const
{
    if (!contentType)
        return LexoGlossContentType::word;
    switch (*contentType) {
    case PreviewContentType::word:
        return LexoGlossContentType::word;
    case PreviewContentType::phrase:
        return LexoGlossContentType::phrase;
    case PreviewContentType::sentence:
        return LexoGlossContentType::sentence;
    }
    // Reached only when the enum holds a value outside the three cases; such a turn is drawn as a
    // word, like one without a content type.
    return LexoGlossContentType::word;
}

std::optional<QString> CaptureTimelineItem::frequencyLabel() const
{
    if (!frequency)
        return std::nullopt;
    // Cuts the prefix from the stored name: "LONGMAN_S1" becomes "S1", and a name without the
    // prefix comes through unchanged.
    return rawValue(*frequency).replace(QStringLiteral("LONGMAN_"), QString());
}

QList<LexoTagSpec> CaptureTimelineItem::tagSpecs(const QList<CardTagPref> &prefs) const
{
    return LexoCards::tagSpecs(prefs, 2, tags.value_or(QList<LexiconTag> {}));
}

std::optional<QList<LexoStressSpec>> CaptureTimelineItem::stressSpecs() const
{
    // An absent content type compares unequal to sentence, so it gives none as well.
    if (contentType != PreviewContentType::sentence || !stressTokens || stressTokens->isEmpty())
        return std::nullopt;
    QList<LexoStressSpec> specs;
    specs.reserve(stressTokens->size());
    for (const StressToken &token : *stressTokens)
        specs.append({ token.word, token.stressed });
    return specs;
}

} // namespace lexo
