#pragma once

#include "domain/core/RawEnum.h"

namespace lexo {

// The kind of a learning unit. Strict: "WORD" is not a kind.
enum class TypeEnum { phrase, sentence, word };

template <> struct RawEnum<TypeEnum> {
    static constexpr std::u16string_view name = u"TypeEnum";
    static constexpr std::pair<TypeEnum, std::u16string_view> cases[] = {
        { TypeEnum::phrase, u"phrase" },
        { TypeEnum::sentence, u"sentence" },
        { TypeEnum::word, u"word" },
    };
};

} // namespace lexo
