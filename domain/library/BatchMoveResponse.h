/*
 * A plain value holding an optional count, with fromJson() to fill it from JSON.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// The acknowledgement of moving several words.
struct BatchMoveResponse {
    static constexpr std::u16string_view typeName = u"BatchMoveResponse";

    // Empty when the key is absent or null, which differs from a count of zero.
    std::optional<qint64> movedCount;

    [[nodiscard]] static BatchMoveResponse fromJson(const QJsonValue &value);

    friend bool operator==(const BatchMoveResponse &, const BatchMoveResponse &) = default;
};

} // namespace lexo
