#pragma once

#include "domain/core/RawEnum.h"

#include <QString>

namespace lexo {

// The window background the user picks, stored by raw value.
enum class AmbientStyle { solid, breath, rain };

template <> struct RawEnum<AmbientStyle> {
    static constexpr std::u16string_view name = u"AmbientStyle";
    static constexpr std::pair<AmbientStyle, std::u16string_view> cases[] = {
        { AmbientStyle::solid, u"solid" },
        { AmbientStyle::breath, u"breath" },
        { AmbientStyle::rain, u"rain" },
    };
};

// What the background-style setting shows for each case.
[[nodiscard]] QString title(AmbientStyle style);

// The style a stored text names; a text that names no case (or none at all) is `rain`.
[[nodiscard]] AmbientStyle ambientStyleFromStored(QStringView stored);

} // namespace lexo
