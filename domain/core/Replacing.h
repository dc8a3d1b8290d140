#pragma once

#include <utility>

namespace lexo {

// A copy of a record with some fields replaced, named by member pointer; fields not named keep their
// value, and an optional field can be set to none with std::nullopt:
//   replacing(group, &FavoriteGroup::name, QStringLiteral("新"), &FavoriteGroup::parentId, std::nullopt)
template <typename R> [[nodiscard]] R replacing(R record)
{
    return record;
}

template <typename R, typename M, typename V, typename... Rest>
[[nodiscard]] R replacing(R record, M R::*member, V &&value, Rest &&...rest)
{
    record.*member = std::forward<V>(value);
    return replacing(std::move(record), std::forward<Rest>(rest)...);
}

} // namespace lexo
