/*
 * Builds everything a library card shows in the constructor and serves it to QML through getters.
 * The face is computed first, because the chips, headword, pronunciation and gloss steps read from
 * it; m_face must therefore stay declared ahead of m_tagChips. The item is a snapshot: a changed
 * word, preference or accent needs a new one. Optional values go out as a QVariant that is invalid
 * when unset, which QML sees as undefined.
 */
#include "LexoFeatures/Library/LibraryCardFaceItem.h"

#include "LexoCards/CardGloss.h"
#include "LexoCards/CardGlossFormat.h"
#include "LexoCards/CardHero.h"
#include "LexoCards/CardHeroFormat.h"
#include "LexoCards/CardValues.h"
#include "LexoCards/PronunciationLabelFormat.h"
#include "LexoDesignSystem/tokens/LexoColor.h"
#include "domain/core/RawEnum.h"
#include "domain/word/PronunciationText.h"

namespace lexo {

LibraryCardFaceItem::LibraryCardFaceItem(
    const LibraryWordResponse &word, const CardTagPrefsByType &prefs, const QString &accentRaw)
    : m_face(LibraryCardFace::of(word, prefs))
    , m_headword(word.content)
    , m_tagChips(CardValues::tagObjects(m_face.tagChips))
{
    if (m_face.stress)
        m_stress = CardValues::stressObjects(*m_face.stress);

    const CardHero::Style style = CardHero::style(word.content);
    m_heroFontSize = style.size;
    m_heroOverhang = CardHeroFormat::overhangOf(word.content);
    m_heroTracking = style.tracking;
    // Stays empty without stress marks, and heroStressed tests this text instead of a separate
    // flag. The colour names are written into the text, so it keeps the colours read at
    // construction.
    if (m_face.stress && !m_face.stress->isEmpty()) {
        m_heroStressedHtml = CardHero::stressedHtml(
            *m_face.stress, LexoColor::onSurface().name(), LexoColor::onSurfaceVariant().name());
    }

    const PronunciationStatus status
        = PronunciationText::status(word.pronunciation, PronunciationLabelFormat::accent(accentRaw));
    // The badge doubles as the sign that the capsule shows: hasPronunciation tests only whether it
    // is empty. A label without a transcription therefore still shows the capsule.
    m_accentBadge = status.label() ? rawValue(*status.label()) : QString();
    m_hasTranscription = status.kind() == PronunciationStatus::Kind::hasIPA;
    if (m_hasTranscription) {
        m_transcriptionHtml = PronunciationLabelFormat::html(status,
            word.sentenceTokens.value_or(QList<SentenceToken> {}), m_face.stress, accentRaw, LexoColor::liaison());
    }

    QList<LexoGlossMeaning> meanings;
    for (const LibraryMeaning &meaning : word.meanings.value_or(QList<LibraryMeaning> {}))
        meanings.append({ meaning.translation, meaning.partOfSpeech });
    const CardGloss::Content gloss
        = CardGloss::content(meanings, m_face.kind, m_face.fallbackTranslation, m_face.fallbackPartOfSpeech, false);
    // This flag tells QML which form to draw, the plain text or the sense rows. The hidden count
    // is kept as a number, from which showMoreLabel makes its text on demand.
    m_glossPlain = gloss.kind == CardGloss::Content::Kind::plain;
    m_glossPlainText = gloss.plainText;
    m_senses = CardGlossFormat::rowObjects(gloss.rows);
    m_hiddenSenseCount = int(gloss.hiddenCount);
}

QString LibraryCardFaceItem::kind() const
{
    return rawValue(m_face.kind);
}

QString LibraryCardFaceItem::detailContentType() const
{
    return LibraryCardFace::detailContentType(m_face.kind);
}

QVariant LibraryCardFaceItem::frequencyLabel() const
{
    return m_face.frequencyLabel ? QVariant(*m_face.frequencyLabel) : QVariant();
}

QVariant LibraryCardFaceItem::fallbackPartOfSpeech() const
{
    return m_face.fallbackPartOfSpeech ? QVariant(*m_face.fallbackPartOfSpeech) : QVariant();
}

QString LibraryCardFaceItem::unsupportedHint()
{
    return PronunciationText::unsupportedHint();
}

QString LibraryCardFaceItem::showMoreLabel() const
{
    return CardGloss::showMoreLabel(m_hiddenSenseCount);
}

bool LibraryCardFaceItem::playsFor(const QVariant &currentUtterance) const
{
    // The match rests on the headword text, not on a word id, so two cards with the same headword
    // give the same answer.
    return PronunciationLabelFormat::isPlaying(CardValues::optionalString(currentUtterance), m_headword);
}

} // namespace lexo
