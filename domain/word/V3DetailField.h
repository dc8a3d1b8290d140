/*
 * Names the fixed fields of the word-detail bag as an enum and ties each to its JSON key through a
 * RawEnum table.
 */
#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The eleven fixed fields of the word-detail bag, named by their JSON keys.
enum class V3DetailField {
    // The order differs from PreviewFieldName::Kind, which has the same eleven names:
    // exampleSentence is 2 here and 0 there. Convert between them by wire name, not by number.
    collocations,
    etymology,
    exampleSentence,
    exampleSentenceTranslation,
    grammarPattern,
    learnerTraps,
    pronunciationTips,
    similarPhrases,
    synonyms,
    usageNotes,
    variations
};

template <> struct RawEnum<V3DetailField> {
    static constexpr std::u16string_view name = u"V3DetailField";
    // These strings must match the keys that V3DetailBag reads and writes.
    static constexpr std::pair<V3DetailField, std::u16string_view> cases[] = {
        { V3DetailField::collocations, u"collocations" },
        { V3DetailField::etymology, u"etymology" },
        { V3DetailField::exampleSentence, u"example_sentence" },
        { V3DetailField::exampleSentenceTranslation, u"example_sentence_translation" },
        { V3DetailField::grammarPattern, u"grammar_pattern" },
        { V3DetailField::learnerTraps, u"learner_traps" },
        { V3DetailField::pronunciationTips, u"pronunciation_tips" },
        { V3DetailField::similarPhrases, u"similar_phrases" },
        { V3DetailField::synonyms, u"synonyms" },
        { V3DetailField::usageNotes, u"usage_notes" },
        { V3DetailField::variations, u"variations" },
    };
};

} // namespace lexo
