#pragma once

#include "domain/errors/RecoveryAction.h"

#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

namespace lexo {

// One line of a family's fixed texts, indexed by the family's Kind. A row without a recovery action
// takes LexoError's default rule.
struct ErrorRow {
    QStringView code;
    QStringView userMessage;
    QStringView hint;
    bool isRetryable;
    std::optional<RecoveryAction> recoveryAction = std::nullopt;
};

// The row of `kind` in a family's table, which lists the kinds in declaration order.
template <typename Kind, std::size_t N>
[[nodiscard]] constexpr const ErrorRow &rowOf(const std::array<ErrorRow, N> &rows, Kind kind)
{
    return rows[std::size_t(kind)];
}

} // namespace lexo
