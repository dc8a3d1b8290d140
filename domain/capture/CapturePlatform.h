#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The client that created a capture turn.
enum class CapturePlatform { ios, mac, web };

template <> struct RawEnum<CapturePlatform> {
    static constexpr std::u16string_view name = u"CapturePlatform";
    static constexpr std::pair<CapturePlatform, std::u16string_view> cases[] = {
        { CapturePlatform::ios, u"ios" },
        { CapturePlatform::mac, u"mac" },
        { CapturePlatform::web, u"web" },
    };
};

} // namespace lexo
