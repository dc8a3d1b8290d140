/*
 * Names the ways a word-detail section can be drawn and gives each a raw string spelled like its
 * enumerator. Each row of the detail field table picks one, and a default-built row uses plain
 * text.
 */
#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// How a word-detail section's content is drawn.
enum class DetailFieldRender { text, bullets, chips, phraseChips, example, traps };

template <> struct RawEnum<DetailFieldRender> {
    static constexpr std::u16string_view name = u"DetailFieldRender";
    static constexpr std::pair<DetailFieldRender, std::u16string_view> cases[] = {
        { DetailFieldRender::text, u"text" },
        { DetailFieldRender::bullets, u"bullets" },
        { DetailFieldRender::chips, u"chips" },
        { DetailFieldRender::phraseChips, u"phraseChips" },
        { DetailFieldRender::example, u"example" },
        { DetailFieldRender::traps, u"traps" },
    };
};

} // namespace lexo
