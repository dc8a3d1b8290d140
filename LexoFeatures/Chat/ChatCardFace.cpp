/*
 * Flattens a lookup result into the values a chat card draws, then packs them into a map for the
 * view. The kind is settled first, because the stress marks, the tag preferences, the frequency
 * label and the expand flag all depend on it. Optional values that stay unset get no key in the
 * map, so a reader has to test for them.
 */
#include "LexoFeatures/Chat/ChatCardFace.h"

#include "LexoCards/CardValues.h"
#include "LexoCards/LexoCards.h"
#include "domain/core/RawEnum.h"

#include <QVariantList>

namespace lexo {

namespace {

// The collapsed gloss shows this many senses; more make the expand control worth offering.
constexpr qsizetype collapsedSenses = 3;

// An absent type counts as a word, and so does every type other than phrase and sentence.
LexoGlossContentType glossKind(const std::optional<PreviewContentType> &type)
{
    if (type == PreviewContentType::phrase)
        return LexoGlossContentType::phrase;
    if (type == PreviewContentType::sentence)
        return LexoGlossContentType::sentence;
    return LexoGlossContentType::word;
}

} // namespace

ChatCardFace ChatCardFace::of(const TranslateResult &result, const CardTagPrefsByType &prefs)
{
    ChatCardFace face;
    face.word = result.content;
    face.kind = glossKind(result.contentType);
    // An empty token list is treated like a missing one, so the map then has no stress key at all.
    if (face.kind == LexoGlossContentType::sentence && result.stressTokens && !result.stressTokens->isEmpty())
        face.stress = LexoStressSpec::list(*result.stressTokens);
    face.pronunciation = Pronunciation::fromMapOrText(result.pronunciationMap, result.pronunciation);
    face.sentenceTokens = result.sentenceTokens;
    for (const TranslationMeaning &meaning : result.meanings.value_or(QList<TranslationMeaning> {}))
        face.meanings.append(LexoGlossMeaning { meaning.translation, meaning.partOfSpeech });
    face.fallbackTranslation = result.translation;
    face.fallbackPartOfSpeech = result.partOfSpeech;
    // Preferences are looked up by the kind set above; 2 is the limit on chips.
    face.tagChips
        = LexoCards::tagSpecs(LexoCards::prefsFor(prefs, face.kind), 2, result.tags.value_or(QList<LexiconTag> {}));
    // The prefix is cut before the label lookup: a raw value of LONGMAN_S1 would be looked up as
    // S1.
    if (face.kind != LexoGlossContentType::sentence && result.frequency)
        face.frequencyLabel
            = LexoCards::frequencyBadgeLabel(rawValue(*result.frequency).remove(QStringLiteral("LONGMAN_")));
    // Three senses fit the collapsed gloss and give false; a fourth gives true. A phrase or
    // sentence never expands, however many senses it has.
    face.canExpand = face.kind == LexoGlossContentType::word && face.meanings.size() > collapsedSenses;
    face.alreadyInLibraryGroupName = result.alreadyInLibraryGroupName;
    return face;
}

QVariantMap ChatCardFace::toVariantMap() const
{
    QVariantMap map {
        { QStringLiteral("word"), word },
        { QStringLiteral("contentType"), rawValue(kind) },
        { QStringLiteral("meanings"), CardValues::meaningObjects(meanings) },
        { QStringLiteral("fallbackTranslation"), fallbackTranslation },
        { QStringLiteral("fallbackPartOfSpeech"), fallbackPartOfSpeech },
        { QStringLiteral("tagChips"), CardValues::tagObjects(tagChips) },
        { QStringLiteral("canExpand"), canExpand },
    };
    if (stress)
        map.insert(QStringLiteral("stress"), CardValues::stressObjects(*stress));
    if (pronunciation)
        map.insert(QStringLiteral("pronunciation"), pronunciation->toJson().toVariant());
    if (sentenceTokens) {
        // The tokens as their JSON objects, the form the pronunciation label reads.
        QVariantList tokens;
        for (const SentenceToken &token : *sentenceTokens)
            tokens.append(token.toJson().toVariantMap());
        map.insert(QStringLiteral("sentenceTokens"), tokens);
    }
    if (frequencyLabel)
        map.insert(QStringLiteral("frequencyLabel"), *frequencyLabel);
    if (alreadyInLibraryGroupName)
        map.insert(QStringLiteral("alreadyInLibraryGroupName"), *alreadyInLibraryGroupName);
    return map;
}

} // namespace lexo
