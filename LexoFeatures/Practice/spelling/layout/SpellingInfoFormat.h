#pragma once

#include "LexoDesignSystem/controls/LexoTagSpec.h"
#include "LexoFeatures/Practice/spelling/layout/SpellingInfoModule.h"
#include "LexoFeatures/WordDetail/CaptureDetail.h"
#include "domain/library/LibraryWordResponse.h"
#include "domain/word/CardTagPrefsByType.h"
#include "domain/word/DetailFieldSpec.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// What the spelling information panel draws for a word under a layout: the head rows (target,
// meaning, phonetic, tags) and the card of detail sections, whose content comes from a fixed
// detail, or else from the live detail model with the word's stored fields behind it.
class SpellingInfoFormat {
public:
    SpellingInfoFormat() = delete;

    // The live detail model's fields and state.
    struct LiveDetail {
        CaptureDetail fields;
        bool isStreaming = false;
        bool hasError = false;
    };

    // What the detail card shows under its sections.
    enum class Status { none, loading, error };

    struct Card {
        bool shown = false;
        Status status = Status::none;
        friend bool operator==(const Card &, const Card &) = default;
    };

    // The first four modules (target, meaning, phonetic, tags), in layout order.
    [[nodiscard]] static QList<SpellingInfoModule> headModules(const QList<SpellingInfoModule> &layout);
    // The other ten, in layout order.
    [[nodiscard]] static QList<SpellingInfoModule> detailModules(const QList<SpellingInfoModule> &layout);
    // "n. 苹果  ·  苹果树": the meanings with a translation, else the primary translation.
    [[nodiscard]] static QString meaningLine(const LibraryWordResponse &word);
    // At most two chips of the word's tags after the preferences of its type; none for a sentence.
    [[nodiscard]] static QList<LexoTagSpec> tagChips(const LibraryWordResponse &word, const CardTagPrefsByType &prefs);
    // The detail field of each detail module, in layout order, whatever the word's content type.
    [[nodiscard]] static QList<DetailFieldSpec> detailFieldSpecs(const QList<SpellingInfoModule> &layout);
    // The fixed detail when given; else the live fields, with the word's stored example, collocations,
    // synonyms, etymology and usage notes where the live ones are empty.
    [[nodiscard]] static CaptureDetail effectiveDetail(const LibraryWordResponse &word,
        const std::optional<CaptureDetail> &live, const std::optional<CaptureDetail> &fixed);
    // Whether any of the fields has something to show (a text of one space counts).
    [[nodiscard]] static bool hasDetailContent(const QList<DetailFieldSpec> &fields, const CaptureDetail &detail);
    // The card: only with detail modules, and only with content, a running load or a failure.
    [[nodiscard]] static Card card(bool hasDetailModules, bool hasContent, const std::optional<LiveDetail> &live);
};

} // namespace lexo
