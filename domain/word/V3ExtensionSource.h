#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// Who produced an extension field of a word detail: the AI model or the user.
enum class V3ExtensionSource { llm, user };

template <> struct RawEnum<V3ExtensionSource> {
    static constexpr std::u16string_view name = u"V3ExtensionSource";
    static constexpr std::pair<V3ExtensionSource, std::u16string_view> cases[] = {
        { V3ExtensionSource::llm, u"LLM" },
        { V3ExtensionSource::user, u"USER" },
    };
};

} // namespace lexo
