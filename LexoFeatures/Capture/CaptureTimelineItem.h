#pragma once

#include "LexoCards/LexoGlossContentType.h"
#include "LexoCards/LexoGlossMeaning.h"
#include "LexoCards/LexoStressSpec.h"
#include "LexoDesignSystem/controls/LexoTagSpec.h"
#include "domain/word/CardTagPref.h"
#include "domain/word/LexiconTag.h"
#include "domain/word/LongmanFrequency.h"
#include "domain/word/PreviewContentType.h"
#include "domain/word/Pronunciation.h"
#include "domain/word/SentenceToken.h"
#include "domain/word/StressToken.h"
#include "domain/word/TranslationMeaning.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// One finished turn of the capture timeline. `id` is its identity (the client id the server also
// knows it by); equality compares every field; the hash takes the id alone.
struct CaptureTimelineItem {
    QString id;
    QString word;
    QString translation;
    std::optional<QString> primaryTranslation;
    std::optional<QString> pronunciation;
    std::optional<Pronunciation> pronunciationValue;
    std::optional<QString> partOfSpeech;
    std::optional<QString> scenario;
    // Present exactly when the turn is saved.
    std::optional<QString> savedGroupName;
    std::optional<QString> savedGroupID;
    std::optional<QString> savedUnitID;
    // Milliseconds since 1970 (UTC); the timeline's sort key.
    qint64 createdAtMs = 0;
    std::optional<QList<TranslationMeaning>> meanings;
    std::optional<LongmanFrequency> frequency;
    std::optional<QList<LexiconTag>> tags;
    std::optional<PreviewContentType> contentType;
    std::optional<QString> lemma;
    std::optional<QList<StressToken>> stressTokens;
    std::optional<QList<SentenceToken>> sentenceTokens;
    // Only new turns carry it: the group in which the backend found the text already saved.
    std::optional<QString> alreadyInLibraryGroupName;

    [[nodiscard]] bool isSaved() const { return savedGroupName.has_value(); }

    // The senses as card gloss lines (empty without meanings).
    [[nodiscard]] QList<LexoGlossMeaning> glossMeanings() const;
    // Word when the content type is absent.
    [[nodiscard]] LexoGlossContentType glossContentType() const;
    // "S1" … "W3"; none without a frequency.
    [[nodiscard]] std::optional<QString> frequencyLabel() const;
    // At most two tag chips, after the card-tag preferences of the turn's content type.
    [[nodiscard]] QList<LexoTagSpec> tagSpecs(const QList<CardTagPref> &prefs) const;
    // Only for a sentence with stress tokens.
    [[nodiscard]] std::optional<QList<LexoStressSpec>> stressSpecs() const;

    friend bool operator==(const CaptureTimelineItem &, const CaptureTimelineItem &) = default;
};

inline size_t qHash(const CaptureTimelineItem &item, size_t seed = 0) noexcept
{
    return qHash(item.id, seed);
}

} // namespace lexo
