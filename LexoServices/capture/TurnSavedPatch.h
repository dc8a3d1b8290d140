#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace lexo {

// The saved state of a capture turn as a patch: every key is written, an absent value as null.
struct TurnSavedPatch {
    std::optional<QString> savedGroupId;
    std::optional<QString> savedGroupName;
    std::optional<QString> savedUnitId;

    [[nodiscard]] QJsonObject toJson() const;

    friend bool operator==(const TurnSavedPatch &, const TurnSavedPatch &) = default;
};

} // namespace lexo
