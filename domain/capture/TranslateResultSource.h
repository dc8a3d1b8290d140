/*
 * Pairs each source of a translation with its fixed text for the shared RawEnum helpers; an
 * enumerator without a row here gets an empty string from rawValue.
 */
#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// Where the backend found a final translation.
enum class TranslateResultSource { ai, cache, database, voice };

template <> struct RawEnum<TranslateResultSource> {
    static constexpr std::u16string_view name = u"TranslateResultSource";
    static constexpr std::pair<TranslateResultSource, std::u16string_view> cases[] = {
        { TranslateResultSource::ai, u"ai" },
        { TranslateResultSource::cache, u"cache" },
        { TranslateResultSource::database, u"database" },
        { TranslateResultSource::voice, u"voice" },
    };
};

} // namespace lexo
