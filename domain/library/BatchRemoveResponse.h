#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// The acknowledgement of removing several words; `permanentlyDeleted` is a count of words here.
struct BatchRemoveResponse {
    static constexpr std::u16string_view typeName = u"BatchRemoveResponse";

    std::optional<qint64> removedCount;
    std::optional<qint64> permanentlyDeleted;

    [[nodiscard]] static BatchRemoveResponse fromJson(const QJsonValue &value);

    friend bool operator==(const BatchRemoveResponse &, const BatchRemoveResponse &) = default;
};

} // namespace lexo
