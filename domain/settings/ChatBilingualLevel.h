#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// How much Chinese the chat tutor mixes into its answers. No ordering: screens list the levels in
// their own order.
enum class ChatBilingualLevel { balanced, immersive, light, off };

template <> struct RawEnum<ChatBilingualLevel> {
    static constexpr std::u16string_view name = u"ChatBilingualLevel";
    static constexpr std::pair<ChatBilingualLevel, std::u16string_view> cases[] = {
        { ChatBilingualLevel::balanced, u"balanced" },
        { ChatBilingualLevel::immersive, u"immersive" },
        { ChatBilingualLevel::light, u"light" },
        { ChatBilingualLevel::off, u"off" },
    };
};

} // namespace lexo
