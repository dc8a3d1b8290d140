/*
 * Ties each accent badge to a single Chinese character, its raw value, so the shown text and the
 * enumerator are kept together in one table.
 */
#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The one-character badge beside a transcription.
enum class AccentLabel { us, uk, au, ind };

template <> struct RawEnum<AccentLabel> {
    static constexpr std::u16string_view name = u"AccentLabel";
    static constexpr std::pair<AccentLabel, std::u16string_view> cases[] = {
        { AccentLabel::us, u"美" },
        { AccentLabel::uk, u"英" },
        { AccentLabel::au, u"澳" },
        { AccentLabel::ind, u"印" },
    };
};

} // namespace lexo
