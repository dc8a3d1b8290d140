/*
 * Defines the kinds of headword a card can have and pairs each with its text form through a
 * RawEnum specialization.
 */
#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// What a card's headword is.
enum class LexoGlossContentType { word, phrase, sentence };

template <> struct RawEnum<LexoGlossContentType> {
    static constexpr std::u16string_view name = u"LexoGlossContentType";
    // A new enumerator needs its own entry here, and LexoCards::prefsFor switches over the kinds
    // too.
    static constexpr std::pair<LexoGlossContentType, std::u16string_view> cases[] = {
        { LexoGlossContentType::word, u"word" },
        { LexoGlossContentType::phrase, u"phrase" },
        { LexoGlossContentType::sentence, u"sentence" },
    };
};

} // namespace lexo
