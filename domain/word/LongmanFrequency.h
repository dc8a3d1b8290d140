#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// Spoken (S) and written (W) frequency bands; badges are derived from the raw value.
enum class LongmanFrequency { longmanS1, longmanS2, longmanS3, longmanW1, longmanW2, longmanW3 };

template <> struct RawEnum<LongmanFrequency> {
    static constexpr std::u16string_view name = u"LongmanFrequency";
    static constexpr std::pair<LongmanFrequency, std::u16string_view> cases[] = {
        { LongmanFrequency::longmanS1, u"LONGMAN_S1" },
        { LongmanFrequency::longmanS2, u"LONGMAN_S2" },
        { LongmanFrequency::longmanS3, u"LONGMAN_S3" },
        { LongmanFrequency::longmanW1, u"LONGMAN_W1" },
        { LongmanFrequency::longmanW2, u"LONGMAN_W2" },
        { LongmanFrequency::longmanW3, u"LONGMAN_W3" },
    };
};

} // namespace lexo
