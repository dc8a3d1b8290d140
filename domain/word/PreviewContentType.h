#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// Word, phrase or sentence. Built from a raw value exactly; decoded from JSON without regard to
// case ("WORD" is a word), written in lower case.
enum class PreviewContentType { word, phrase, sentence };

template <> struct RawEnum<PreviewContentType> {
    static constexpr std::u16string_view name = u"PreviewContentType";
    // The wire form is matched after lower-casing it.
    static constexpr bool decodesLowerCased = true;
    static constexpr std::pair<PreviewContentType, std::u16string_view> cases[] = {
        { PreviewContentType::word, u"word" },
        { PreviewContentType::phrase, u"phrase" },
        { PreviewContentType::sentence, u"sentence" },
    };
};

} // namespace lexo
