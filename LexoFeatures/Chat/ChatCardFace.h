#pragma once

#include "LexoCards/LexoGlossContentType.h"
#include "LexoCards/LexoGlossMeaning.h"
#include "LexoCards/LexoStressSpec.h"
#include "LexoDesignSystem/controls/LexoTagSpec.h"
#include "domain/capture/TranslateResult.h"
#include "domain/word/CardTagPref.h"
#include "domain/word/CardTagPrefsByType.h"
#include "domain/word/Pronunciation.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace lexo {

// What a loaded chat word card draws of its lookup result: the headword, its pronunciation and
// senses, at most two tag chips after the user's preferences for the result's kind, the frequency
// badge and whether the senses can be expanded.
struct ChatCardFace {
    QString word;
    LexoGlossContentType kind = LexoGlossContentType::word;
    // Only for a sentence with stress tokens.
    std::optional<QList<LexoStressSpec>> stress;
    std::optional<Pronunciation> pronunciation;
    std::optional<QList<SentenceToken>> sentenceTokens;
    QList<LexoGlossMeaning> meanings;
    QString fallbackTranslation;
    QString fallbackPartOfSpeech;
    QList<LexoTagSpec> tagChips;
    // "口语S1" … "书面W3"; none for a sentence or without a frequency.
    std::optional<QString> frequencyLabel;
    // A word (or a result of no kind) with more senses than the collapsed gloss shows.
    bool canExpand = false;
    std::optional<QString> alreadyInLibraryGroupName;

    [[nodiscard]] static ChatCardFace of(const TranslateResult &result, const CardTagPrefsByType &prefs);

    // {word, contentType, stress [{word, stressed}], pronunciation, sentenceTokens, meanings
    // [{translation, partOfSpeech}], fallbackTranslation, fallbackPartOfSpeech, tagChips [{label,
    // tone}], frequencyLabel, canExpand, alreadyInLibraryGroupName}; absent values are left out.
    [[nodiscard]] QVariantMap toVariantMap() const;
};

} // namespace lexo
