#pragma once

#include "LexoCards/LexoGlossContentType.h"
#include "LexoCards/LexoStressSpec.h"
#include "LexoDesignSystem/controls/LexoTagSpec.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/word/CardTagPref.h"
#include "domain/word/CardTagPrefsByType.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// What a library word card shows besides the word's own texts: its kind, the tag chips after the
// user's preferences for that kind, the frequency label, the stress marks and the fallback gloss.
struct LibraryCardFace {
    LexoGlossContentType kind = LexoGlossContentType::word;
    QList<LexoTagSpec> tagChips;
    std::optional<QString> frequencyLabel;
    std::optional<QList<LexoStressSpec>> stress;
    QString fallbackTranslation;
    std::optional<QString> fallbackPartOfSpeech;

    // "PHRASE" and "SENTENCE" in any letter case; every other value is a word.
    [[nodiscard]] static LexoGlossContentType kindOf(const QString &contentType);
    // The word detail body's name of a kind: "WORD", "PHRASE" or "SENTENCE".
    [[nodiscard]] static QString detailContentType(LexoGlossContentType kind);
    // Sentences have none; otherwise the frequency without its "LONGMAN_" prefix, none when empty.
    [[nodiscard]] static std::optional<QString> frequencyLabelOf(
        LexoGlossContentType kind, const std::optional<QString> &frequency);

    [[nodiscard]] static LibraryCardFace of(const LibraryWordResponse &word, const CardTagPrefsByType &prefs);

    friend bool operator==(const LibraryCardFace &, const LibraryCardFace &) = default;
};

} // namespace lexo
