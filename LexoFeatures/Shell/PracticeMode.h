#pragma once

#include "domain/core/RawEnum.h"

#include <array>

namespace lexo {

// The three drills of the practice section; the raw value is what "lexo.practice.lastMode" stores.
enum class PracticeMode { typing, spelling, listening };

inline constexpr std::array<PracticeMode, 3> allPracticeModes { PracticeMode::typing, PracticeMode::spelling,
    PracticeMode::listening };

template <> struct RawEnum<PracticeMode> {
    static constexpr std::u16string_view name = u"PracticeMode";
    static constexpr std::pair<PracticeMode, std::u16string_view> cases[] = {
        { PracticeMode::typing, u"typing" },
        { PracticeMode::spelling, u"spelling" },
        { PracticeMode::listening, u"listening" },
    };
};

} // namespace lexo
