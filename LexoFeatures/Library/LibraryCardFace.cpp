/*
 * Works out a library card's derived values from a word and the user's tag preferences. The kind
 * is settled first, since the chips, the frequency label and the stress marks all depend on it.
 */
#include "LexoFeatures/Library/LibraryCardFace.h"

#include "LexoCards/LexoCards.h"
#include "domain/core/RawEnum.h"

namespace lexo {

LexoGlossContentType LibraryCardFace::kindOf(const QString &contentType)
{
    const QString upper = contentType.toUpper();
    if (upper == u"PHRASE")
        return LexoGlossContentType::phrase;
    if (upper == u"SENTENCE")
        return LexoGlossContentType::sentence;
    return LexoGlossContentType::word;
}

QString LibraryCardFace::detailContentType(LexoGlossContentType kind)
{
    return rawValue(kind).toUpper();
}

std::optional<QString> LibraryCardFace::frequencyLabelOf(
    LexoGlossContentType kind, const std::optional<QString> &frequency)
{
    if (kind == LexoGlossContentType::sentence || !frequency || frequency->isEmpty())
        return std::nullopt;
    // For example, "LONGMAN_S1" becomes "S1"; a text without that part stays as it is.
    return QString(*frequency).remove(QStringLiteral("LONGMAN_"));
}

LibraryCardFace LibraryCardFace::of(const LibraryWordResponse &word, const CardTagPrefsByType &prefs)
{
    LibraryCardFace face;
    face.kind = kindOf(word.contentType);
    face.tagChips
        = LexoCards::tagSpecs(LexoCards::prefsFor(prefs, face.kind), 2, word.tags.value_or(QList<LexiconTag> {}));
    face.frequencyLabel = frequencyLabelOf(face.kind, word.frequency);
    // Words, phrases and sentences without tokens leave the stress unset.
    if (face.kind == LexoGlossContentType::sentence && word.stressTokens && !word.stressTokens->isEmpty())
        face.stress = LexoStressSpec::list(*word.stressTokens);
    // The first meaning supplies both fallbacks, even if its translation is empty.
    // primaryTranslation counts only when there are no meanings, and the part of speech then stays
    // unset.
    if (word.meanings && !word.meanings->isEmpty()) {
        face.fallbackTranslation = word.meanings->first().translation;
        face.fallbackPartOfSpeech = word.meanings->first().partOfSpeech;
    } else {
        face.fallbackTranslation = word.primaryTranslation.value_or(QString());
    }
    return face;
}

} // namespace lexo
