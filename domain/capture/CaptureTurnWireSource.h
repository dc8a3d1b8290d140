#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// A capture turn came from typed text or from speech.
enum class CaptureTurnWireSource { text, voice };

template <> struct RawEnum<CaptureTurnWireSource> {
    static constexpr std::u16string_view name = u"CaptureTurnWireSource";
    static constexpr std::pair<CaptureTurnWireSource, std::u16string_view> cases[] = {
        { CaptureTurnWireSource::text, u"text" },
        { CaptureTurnWireSource::voice, u"voice" },
    };
};

} // namespace lexo
