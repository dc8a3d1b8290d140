#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The colour family of a tag; the raw value is how QML names it.
enum class LexoTagTone { neutral, accent, info, success, warning };

template <> struct RawEnum<LexoTagTone> {
    static constexpr std::u16string_view name = u"LexoTagTone";
    static constexpr std::pair<LexoTagTone, std::u16string_view> cases[] = {
        { LexoTagTone::neutral, u"neutral" },
        { LexoTagTone::accent, u"accent" },
        { LexoTagTone::info, u"info" },
        { LexoTagTone::success, u"success" },
        { LexoTagTone::warning, u"warning" },
    };
};

} // namespace lexo
