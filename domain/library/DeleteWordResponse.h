#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace lexo {

// The acknowledgement of deleting a word from a group.
struct DeleteWordResponse {
    static constexpr std::u16string_view typeName = u"DeleteWordResponse";

    std::optional<bool> permanentlyDeleted;
    std::optional<QString> deletionReason;

    [[nodiscard]] static DeleteWordResponse fromJson(const QJsonValue &value);

    friend bool operator==(const DeleteWordResponse &, const DeleteWordResponse &) = default;
};

} // namespace lexo
