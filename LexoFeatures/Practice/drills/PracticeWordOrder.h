#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The stored order of a drill's items ("lexo.practice.wordOrder"): the library's, or shuffled anew on
// every build.
enum class PracticeWordOrder { library, random };

template <> struct RawEnum<PracticeWordOrder> {
    static constexpr std::u16string_view name = u"PracticeWordOrder";
    static constexpr std::pair<PracticeWordOrder, std::u16string_view> cases[] = {
        { PracticeWordOrder::library, u"library" },
        { PracticeWordOrder::random, u"random" },
    };
};

} // namespace lexo
