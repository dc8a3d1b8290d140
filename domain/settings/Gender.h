#pragma once

#include "domain/core/RawEnum.h"

#include <QList>
#include <QString>

#include <optional>

namespace lexo {

// The gender of the spoken voice; its id is its raw value.
enum class Gender { male, female };

template <> struct RawEnum<Gender> {
    static constexpr std::u16string_view name = u"Gender";
    static constexpr std::pair<Gender, std::u16string_view> cases[]
        = { { Gender::male, u"male" }, { Gender::female, u"female" } };
};

inline constexpr Gender defaultGender = Gender::female;

[[nodiscard]] QList<Gender> allGenders();
[[nodiscard]] QString displayName(Gender gender);
// Only "male" gives male; anything else, absent included, gives female.
[[nodiscard]] Gender genderFromRawValueOrDefault(const std::optional<QString> &raw);

} // namespace lexo
