#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The kind of content a word-detail card shows (upper-case raw values, matched exactly).
enum class DetailContentType { word, phrase, sentence };

template <> struct RawEnum<DetailContentType> {
    static constexpr std::u16string_view name = u"DetailContentType";
    static constexpr std::pair<DetailContentType, std::u16string_view> cases[] = {
        { DetailContentType::word, u"WORD" },
        { DetailContentType::phrase, u"PHRASE" },
        { DetailContentType::sentence, u"SENTENCE" },
    };
};

} // namespace lexo
